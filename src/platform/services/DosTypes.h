#pragma once
// The codes and layouts DOS defines for its file services: error codes, attribute bits
// and the search record of find-first and find-next; and the records this machine's own
// calls give: a host name for the screen, a created file a run kept under its temporary
// name. The services hand these to the program and the host, and the DOS state beneath
// them fills them, so they include nothing but the standard library and common/.

#include <cstdint>
#include <string>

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
    // DOS's "insufficient disk space", given here where an output to be written in place
    // has no room for the copy that keeps its old bytes.
    NoRoomForCopy = 39,
    // The extended codes of a transfer that failed at the device, after the critical
    // error handler answered Fail; the file layer turns them into its 101 and 100.
    WriteFault = 29,
    ReadFault = 30,
};

// The handles DOS opens for every program before it starts: the standard input and output
// (a filter run's data), and the three devices after them.
namespace DosHandle {
inline constexpr uint16_t StandardInput = 0;
inline constexpr uint16_t StandardOutput = 1;
}  // namespace DosHandle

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

// The date and the time of a directory entry, packed as the search record holds them.
constexpr uint16_t PackDosDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr uint16_t PackDosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
static_assert(PackDosDate(1980, 1, 1) == 0x0021);
static_assert(PackDosDate(2107, 12, 31) == 0xFF9F);
static_assert(PackDosTime(23, 59, 58) == 0xBF7D);

// Room for the names people give files; a longer name ends in "..." at this length.
using HostNameText = PString<64>;

// An output written in place whose run did not complete: its old bytes were put back
// (CopyLeft empty), or could not all be, and wait in the private copy CopyLeft.
struct WrittenBackOutput {
    std::string OutputPath;
    std::string CopyLeft;
};

// A created file whose bytes did not take its name at the close, left under its temporary
// name for the user to find.
struct KeptOutput {
    std::string FinalPath;  // the host path the file was to take
    std::string TempPath;   // where its bytes are
    // The rename was refused (someone took the name, or took the right away); otherwise
    // a read or write failed during the run, and the file it was to replace stays as it was.
    bool Refused = false;
    // The output's folder was removed during the run: the new bytes went with it, and
    // TempPath names nothing.
    bool FolderRemoved = false;
};
