// Placeholder
#include "platform/Dos.h"
// The handle is left unset, so a caller may use it only after None.
DosError DosOpen(std::string_view, uint8_t, uint16_t&) { return DosError::FileNotFound; }
DosError DosCreate(std::string_view, uint8_t, uint16_t&) { return DosError::AccessDenied; }
// The count is zeroed even on failure, so a caller that looks only at the count sees no bytes
// moved.
DosError DosRead(uint16_t, void*, uint16_t, uint16_t& n) { n = 0; return DosError::InvalidHandle; }
DosError DosWrite(uint16_t, const void*, uint16_t, uint16_t& n) { n = 0; return DosError::InvalidHandle; }
DosError DosClose(uint16_t) { return DosError::InvalidHandle; }
DosError DosGetAttributes(std::string_view, uint8_t& attr) { attr = 0; return DosError::FileNotFound; }
uint8_t DosCurrentDrive() { return 2; }
// Whatever the drive, success with an empty path says its root is current.
DosError DosCurrentDirectory(uint8_t, PString<64>& path) { path.Clear(); return DosError::None; }
void DosSetDta(DosSearchRec*) {}
// The first search already ends the list, so no search record is filled.
DosError DosFindFirst(std::string_view, uint8_t) { return DosError::NoMoreFiles; }
DosError DosFindNext() { return DosError::NoMoreFiles; }
bool DosNamesSameFile(std::string_view, std::string_view) { return false; }
