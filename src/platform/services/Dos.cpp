// INT 21h services the program calls, served by the machine's DOS state and keyboard.
#include "platform/services/Dos.h"

#include "platform/machine/Machine.h"

namespace {

DosState& Dos() { return TheMachine().Dos; }

}  // namespace

DosError DosOpen(std::string_view name, uint8_t accessMode, uint16_t& handle) {
    return Dos().Open(name, accessMode, handle);
}

DosError DosCreate(std::string_view name, uint8_t attr, uint16_t& handle) {
    return Dos().Create(name, attr, handle);
}

DosError DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
    return Dos().Read(handle, buffer, count, bytesRead);
}

// DosError::None does not prove that the whole block went out: BlockWriteFile also compares
// bytesWritten with count and takes a short write for a full disk.
DosError DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytesWritten) {
    return Dos().Write(handle, buffer, count, bytesWritten);
}

// A close can still write, since a CR that ended the last block goes out here; CloseFile therefore
// counts its error as a failed transfer.
DosError DosClose(uint16_t handle) { return Dos().Close(handle); }

DosError DosSetLfText(uint16_t handle) { return Dos().SetLfText(handle); }

// Has to come before the handle's first read, which does the finding; TellReadForm calls it once
// for each opened file.
DosError DosFindTextForm(uint16_t handle) { return Dos().FindTextForm(handle); }

// TakeFoundForm asks this after the first block read and keeps the answer as the run's form, which
// the output's writes then follow.
DosError DosLfTextOf(uint16_t handle, bool& lfText) { return Dos().LfTextOf(handle, lfText); }

DosError DosGetAttributes(std::string_view name, uint8_t& attr) { return Dos().GetAttributes(name, attr); }

uint8_t DosCurrentDrive() { return Dos().CurrentDrive(); }

DosError DosCurrentDirectory(uint8_t drive, PString<64>& path) { return Dos().CurrentDirectory(drive, path); }

// Find-first and find-next take no record of their own, so this must be called before them, and
// the record must outlive the search.
void DosSetDta(DosSearchRec* dta) { Dos().SetDta(dta); }
DosError DosFindFirst(std::string_view pattern, uint8_t attr) { return Dos().FindFirst(pattern, attr); }
DosError DosFindNext() { return Dos().FindNext(); }

bool DosNamesSameFile(std::string_view first, std::string_view second) {
    return Dos().NamesSameFile(first, second);
}

bool DosStandardHandleNames(uint16_t handle, std::string_view name) {
    return Dos().StandardHandleNames(handle, name);
}

bool DosStandardHandlesShareAFile() { return Dos().StandardHandlesShareAFile(); }

HostNameText DosHostName(std::string_view name) { return Dos().HostNameOf(name); }

LongStr DosLinkTarget(std::string_view name) { return Dos().LinkTargetOf(name); }

bool DosEntryNames(std::string_view name, EntryNameStr& shortName, LongStr& wholeName) {
    return Dos().EntryNamesOf(name, shortName, wholeName);
}

LongStr DosNameForScreen(std::string_view name) { return Dos().NameForScreen(name); }

void DosSpellLike(std::string_view name, std::string_view model) { Dos().SpellLike(name, model); }

// Served by the keyboard, not the DOS state: it draws on the same Keys object as BiosReadKey but
// returns one byte, with no scan code beside it.
uint8_t DosReadCharNoEcho() { return TheMachine().Keys.ReadChar(); }
