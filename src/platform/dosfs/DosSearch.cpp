// INT 21h functions 1Ah, 4Eh and 4Fh: the disk transfer area, find-first and find-next.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"

namespace {

// Where the search record keeps the search's own state, in the reserved bytes as DOS does:
// byte 0 the drive, 1..11 the pattern in FCB form, 12 the search attribute, and (our
// own) 17..20 the serial number of the search, so that find-next on a record that no
// longer belongs to the search under way finds nothing.
constexpr std::size_t ReservedDrive = 0;
constexpr std::size_t ReservedPattern = 1;
constexpr std::size_t ReservedAttr = 12;
constexpr std::size_t ReservedSerial = 17;

uint32_t SerialOf(const DosSearchRec& record) {
    uint32_t serial;
    std::memcpy(&serial, record.Reserved + ReservedSerial, sizeof serial);
    return serial;
}

// DOS finds normal and read-only entries at every search; a hidden, system or directory
// entry only when the search attribute asks for that kind. A search for the volume label
// alone finds only the label, and this machine has none.
bool Wanted(uint8_t entryAttr, uint8_t searchAttr) {
    if (searchAttr == DosAttr::VolumeLabel) return false;
    constexpr uint8_t special = DosAttr::Hidden | DosAttr::System | DosAttr::Directory;
    return (entryAttr & special & ~searchAttr) == 0;
}

void Fill(DosSearchRec& record, std::string_view shortName, uint8_t attr, const struct stat& info) {
    record.Attr = attr;
    const DosStamp stamp = DosStampOf(info.st_mtime);
    record.Date = stamp.Date;
    record.Time = stamp.Time;
    // The size field holds what a 32-bit signed size can; a larger file reads as the most.
    constexpr off_t largest = 0x7FFFFFFF;
    record.Size = S_ISREG(info.st_mode) ? static_cast<uint32_t>(std::min(info.st_size, largest)) : 0;
    std::memset(record.Name, 0, sizeof record.Name);
    std::memcpy(record.Name, shortName.data(), std::min(shortName.size(), sizeof record.Name - 1));
}

void EndSearch(DosSearch& search) {
    search.Active = false;
    search.View.Clear();
    search.DirFd.Reset();
}

DosError NextMatch(DosSearch& search, DosSearchRec& record) {
    const std::size_t dotEntries = search.HasDotEntries ? 2 : 0;
    for (;;) {
        const std::size_t position = search.Next++;
        struct stat info;
        if (position < dotEntries) {
            // A subdirectory's own "." and "..", listed first as DOS lists them.
            const char* name = position == 0 ? "." : "..";
            if (FcbMatches(search.Pattern, FcbForm(name)) && Wanted(DosAttr::Directory, search.Attr) &&
                ::fstatat(search.DirFd.Get(), name, &info, 0) == 0) {
                Fill(record, name, DosAttr::Directory, info);
                return DosError::None;
            }
            continue;
        }
        const std::size_t index = position - dotEntries;
        if (index >= search.View.Count()) {
            EndSearch(search);
            return DosError::NoMoreFiles;
        }
        const std::string_view shortName = search.View.ShortName(index);
        if (!FcbMatches(search.Pattern, FcbForm(shortName))) continue;
        uint8_t attr = 0;
        // An entry that cannot be examined (gone since, a dangling link, a link loop) is
        // not listed: every name listed can be opened by that name.
        if (!DosAttributesAt(search.DirFd.Get(), search.View.HostNameC(index), attr, info)) continue;
        if (!Wanted(attr, search.Attr)) continue;
        Fill(record, shortName, attr, info);
        return DosError::None;
    }
}

}  // namespace

void DosState::SetDta(DosSearchRec* dta) { State->Dta = dta; }

DosError DosState::FindFirst(std::string_view pattern, uint8_t attr) {
    DosState::Impl& dos = *State;
    DosSearch& search = dos.Search;
    EndSearch(search);
    ++search.Serial;
    DosSearchRec& record = dos.TransferArea();
    std::memcpy(record.Reserved + ReservedSerial, &search.Serial, sizeof search.Serial);

    DosTarget directory;
    std::string_view namePattern;
    const DosError resolved = ResolveDosPattern(dos, pattern, directory, namePattern);
    if (resolved != DosError::None) return resolved;
    search.DirFd = UniqueFd(::open(directory.HostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!search.DirFd.Valid()) return errno == EACCES ? DosError::AccessDenied : DosError::PathNotFound;
    // A directory that may not be read is refused at once; nothing here waits on it.
    if (search.View.Load(search.DirFd.Get(), dos.ShortNames) != 0) {
        EndSearch(search);
        return DosError::AccessDenied;
    }
    if (namePattern.empty()) {
        EndSearch(search);
        return DosError::FileNotFound;
    }

    search.Pattern = FcbPattern(namePattern);
    search.Attr = attr;
    search.Drive = directory.Drive;
    search.HasDotEntries = !directory.IsRoot;
    search.Next = 0;
    search.Active = true;
    record.Reserved[ReservedDrive] = search.Drive;
    std::memcpy(record.Reserved + ReservedPattern, search.Pattern.data(), search.Pattern.size());
    record.Reserved[ReservedAttr] = attr;

    // A pattern that finds nothing in an existing directory: DOS's own "file not found".
    const DosError found = NextMatch(search, record);
    return found == DosError::NoMoreFiles ? DosError::FileNotFound : found;
}

DosError DosState::FindNext() {
    DosState::Impl& dos = *State;
    DosSearch& search = dos.Search;
    if (!search.Active || SerialOf(dos.TransferArea()) != search.Serial) return DosError::NoMoreFiles;
    return NextMatch(search, dos.TransferArea());
}
