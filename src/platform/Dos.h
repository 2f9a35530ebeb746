#pragma once
// DOS services of the stand-in machine (INT 21h), over the host file system. Each call
// keeps the function number, the codes and the layouts DOS gives it.

#include <cstdint>
#include <string_view>

#include "common/PString.h"

enum class DosError : uint8_t {
    None = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidAccessCode = 12,
    InvalidDrive = 15,
    NoMoreFiles = 18,
};

namespace DosAttr {
inline constexpr uint8_t ReadOnly = 0x01;
inline constexpr uint8_t Hidden = 0x02;
inline constexpr uint8_t System = 0x04;
inline constexpr uint8_t VolumeLabel = 0x08;
inline constexpr uint8_t Directory = 0x10;
inline constexpr uint8_t Archive = 0x20;
}  // namespace DosAttr

// The search record that find-first and find-next fill at the disk transfer area, in the
// layout DOS gives it: 21 bytes of the search's own state, then the entry found.
struct DosSearchRec {
    uint8_t Reserved[21];
    uint8_t Attr;
    uint16_t Time;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
    uint16_t Date;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
    uint32_t Size;
    char Name[13];  // 8.3 name with its dot, NUL-terminated
};

// 3Dh: open an existing file; accessMode 0 read, 1 write, 2 read and write.
DosError DosOpen(std::string_view name, uint8_t accessMode, uint16_t& handle);
// 3Ch: create a file, or cut an existing one to length 0.
DosError DosCreate(std::string_view name, uint8_t attr, uint16_t& handle);
// 3Fh and 40h.
DosError DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead);
DosError DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytesWritten);
// 3Eh.
DosError DosClose(uint16_t handle);
// 43h, subfunction 0.
DosError DosGetAttributes(std::string_view name, uint8_t& attr);
// 19h: 0 is A:, 2 is C:.
uint8_t DosCurrentDrive();
// 47h: drive 0 is the current one, 1 is A:. The path comes without the drive and without
// its leading backslash; empty for a root.
DosError DosCurrentDirectory(uint8_t drive, PString<64>& path);
// 1Ah, 4Eh, 4Fh.
void DosSetDta(DosSearchRec* dta);
DosError DosFindFirst(std::string_view pattern, uint8_t attr);
DosError DosFindNext();
// 07h: console input without echo.
uint8_t DosReadCharNoEcho();

// The command line: parameter 1 and 2 are the input and output names.
int ParamCount();
std::string_view ParamStr(int index);

// Not a DOS call: on this machine one file can have several names (its 8.3 name or alias,
// its whole host name, a case twin, a link). True when both names resolve to the same
// existing host file.
bool DosNamesSameFile(std::string_view first, std::string_view second);
