// INT 21h file, drive and directory services over the host file system. Find-first and
// find-next are in DosSearch.cpp.
#include "platform/dosfs/DosState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/dosfs/DosHost.h"
#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/NameCodePage.h"

namespace {

// DOS finds a free entry in the program's handle table before it looks at the name.
DosHandleSlot* FreeSlot(DosState::Impl& dos) {
    for (DosHandleSlot& slot : dos.Handles) {
        if (!slot.Fd.Valid()) return &slot;
    }
    return nullptr;
}

// What functions 3Dh and 3Ch share before either touches the file: a free handle, the
// name resolved, and a name that ends at a directory refused, since neither opens one.
DosError PrepareFileCall(DosState::Impl& dos, std::string_view name, DosHandleSlot*& slot,
                         DosTarget& target) {
    slot = FreeSlot(dos);
    if (slot == nullptr) return DosError::TooManyOpenFiles;
    const DosError resolved = ResolveDosName(dos, name, target);
    if (resolved != DosError::None) return resolved;
    if (target.NamesDirectory) return DosError::AccessDenied;
    return DosError::None;
}

uint16_t HandleOf(const DosState::Impl& dos, const DosHandleSlot* slot) {
    return static_cast<uint16_t>(FirstFileHandle + (slot - dos.Handles.data()));
}

bool WriteRefused(const std::string& hostPath, const struct stat& info) {
    return WriteRefusedAt(AT_FDCWD, hostPath.c_str(), info);
}

// Opens what has just been seen to be a regular file, checked as seen: O_NONBLOCK keeps
// a FIFO or device swapped in since then from blocking the open, and any other file that
// took the name since (a link planted to redirect the write) is refused.
DosError OpenRegular(const std::string& hostPath, int accessFlags, const struct stat& checked, UniqueFd& fd) {
    fd = UniqueFd(::open(hostPath.c_str(), accessFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid())
        return errno == ELOOP && (accessFlags & O_NOFOLLOW) != 0 ? DosError::AccessDenied
                                                                 : DosErrorOfErrno(errno, false);
    struct stat info;
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != checked.st_dev ||
        info.st_ino != checked.st_ino) {
        fd.Reset();
        return DosError::AccessDenied;
    }
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return DosError::None;
}

// DOS names are blind to case and lower case is the host's custom, so a new file named in
// upper case, as the field and the expansion of a name give it, gets the lower-case name. A
// name that holds a lower-case letter was written in its case on purpose (the default
// output of a long host name keeps the input's case) and is made as it is. DOS drops a
// trailing dot that only says "no extension". The letters from 128 up are written in
// UTF-8, the host's; false for a name with a byte that is a line or a sign in code page
// 437, which would make a host name that is no UTF-8.
bool NewHostName(std::string_view given, std::string& name) {
    if (!HostSpellingOf(WithoutEmptyExtension(given), name)) return false;
    const bool upperCase =
        std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (upperCase) std::transform(name.begin(), name.end(), name.begin(), LowerAscii);
    return true;
}

// What the last part of a host path is, not followed, and whether it may be written.
struct EntrySeen {
    bool Link = false;
    // A link planted in a shared folder lies on the way: refused.
    bool Planted = false;
};

// In a folder that is sticky and open to everyone's writes (/tmp, a drop folder), anyone
// may put a link under the name another user is about to write, or under a folder's name
// on the way there, to send that user's write to a file or folder of the other user's
// choice. Such a link, owned by neither the user nor the folder's owner, is refused, as the
// kernel's protected-links rule refuses it: here on every machine, whether that
// machine-wide rule is on or not, and for every link the path's walk follows, in a chain
// of links too. Any other link is followed.
bool PlantedLink(const std::string& folder, const struct stat& link) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) return false;
    constexpr mode_t Shared = S_ISVTX | S_IWOTH;
    return (info.st_mode & Shared) == Shared && link.st_uid != ::geteuid() && link.st_uid != info.st_uid;
}

// The parts of a path, behind those still to walk.
void PushParts(std::vector<std::string>& parts, std::string_view path) {
    std::vector<std::string> more;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) more.emplace_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    parts.insert(parts.end(), more.rbegin(), more.rend());
}

// Walks an absolute host path as the kernel resolves it, part by part, each link on the
// way read and its target walked in its place; true when a planted link is followed.
// Where a part does not exist the walk ends: nothing behind it is a link yet.
bool FollowsPlantedLink(const std::string& hostPath) {
    // The kernel gives up after 40 links; so does the walk, and refuses.
    constexpr int MostLinks = 40;
    std::vector<std::string> parts;  // the last is walked next
    PushParts(parts, hostPath);
    std::string walked = "/";
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.back());
        parts.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            const std::size_t slash = walked.rfind('/');
            walked = slash == 0 || slash == std::string::npos ? "/" : walked.substr(0, slash);
            continue;
        }
        const std::string next = JoinHostPath(walked, part);
        struct stat entry;
        if (::lstat(next.c_str(), &entry) != 0) return false;
        if (!S_ISLNK(entry.st_mode)) {
            walked = next;
            continue;
        }
        if (++links > MostLinks || PlantedLink(walked, entry)) return true;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(next.c_str(), target, sizeof target - 1);
        if (length <= 0) return false;
        const std::string_view to(target, static_cast<std::size_t>(length));
        if (to.front() == '/') walked = "/";
        PushParts(parts, to);
    }
    return false;
}

EntrySeen SeeEntry(const std::string& hostPath) {
    EntrySeen seen;
    struct stat entry;
    seen.Link = ::lstat(hostPath.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    seen.Planted = FollowsPlantedLink(hostPath);
    return seen;
}

// A link as the name is followed: the file it points to is the one replaced. Any other
// name is not: the temporary file's rename replaces the entry itself, whatever a process
// may put under the name meanwhile.
std::string FinalPathOf(const std::string& hostPath, bool link) {
    char resolved[PATH_MAX];
    if (link) return ::realpath(hostPath.c_str(), resolved) != nullptr ? std::string(resolved) : hostPath;
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return hostPath;
    const std::string folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    if (::realpath(folder.c_str(), resolved) == nullptr) return hostPath;
    return JoinHostPath(resolved, std::string_view(hostPath).substr(slash + 1));
}

// The final path names the file that was checked, link or not.
bool NamesChecked(const std::string& finalPath, const struct stat& checked) {
    struct stat now;
    return ::stat(finalPath.c_str(), &now) == 0 && now.st_dev == checked.st_dev &&
           now.st_ino == checked.st_ino;
}

// The cut a creation in place left for the file's first use; false when it failed. What
// the run writes is text, never a program: a set-user-ID or set-group-ID bit goes.
bool CutIfPending(DosHandleSlot& slot) {
    if (!slot.CutPending) return true;
    slot.CutPending = false;
    if (::ftruncate(slot.Fd.Get(), 0) != 0) return false;
    struct stat info;
    constexpr mode_t SetIdBits = S_ISUID | S_ISGID;
    if (::fstat(slot.Fd.Get(), &info) == 0 && (info.st_mode & SetIdBits) != 0) {
        [[maybe_unused]] const int ignored = ::fchmod(slot.Fd.Get(), info.st_mode & 07777 & ~SetIdBits);
    }
    return true;
}

// A file that replaces another takes its name only after a run in which no transfer
// failed; otherwise the old file stays as it was and the new bytes stay under their
// temporary name. A new name takes what fitted, as a DOS file keeps the clusters written
// before a failure. Either way a file left under its temporary name is noted for the user.
DosError CommitOrKeep(DosState::Impl& dos, UncommittedFile& output) {
    if (!output.Pending()) return DosError::None;
    if (output.FolderRemoved()) {
        // Nothing is left to rename or to point the user to; DOS would find no path there.
        dos.Kept.push_back({output.FinalPath(), {}, false, true});
        output.Keep();
        return DosError::PathNotFound;
    }
    std::string temp = output.TempPathNow();
    if (output.Replaces() && dos.TransferFailed) {
        output.Keep();
        dos.Kept.push_back({output.FinalPath(), std::move(temp), false});
        return DosError::None;
    }
    const DosError committed = output.Commit();
    if (committed != DosError::None) dos.Kept.push_back({output.FinalPath(), std::move(temp), true});
    return committed;
}

std::string_view LastHostName(std::string_view hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    return slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
}

}  // namespace

DosError DosState::Open(std::string_view name, uint8_t accessMode, uint16_t& handle) {
    handle = 0;
    if (accessMode > 2) return DosError::InvalidAccessCode;
    DosState::Impl& dos = *State;
    DosHandleSlot* slot = nullptr;
    DosTarget target;
    const DosError prepared = PrepareFileCall(dos, name, slot, target);
    if (prepared != DosError::None) return prepared;
    if (!target.Exists) return DosError::FileNotFound;

    // Only regular files open: a directory, FIFO, socket or device is refused before any
    // open could wait on it.
    struct stat info;
    if (::stat(target.HostPath.c_str(), &info) != 0) return DosErrorOfErrno(errno, false);
    if (!S_ISREG(info.st_mode)) return DosError::AccessDenied;
    // Asking for write access fails on a file with the read-only attribute, whoever asks,
    // and on a link planted in a shared folder.
    if (accessMode != 0 && WriteRefused(target.HostPath, info)) return DosError::AccessDenied;
    const EntrySeen seen = accessMode != 0 ? SeeEntry(target.HostPath) : EntrySeen{};
    if (seen.Planted) return DosError::AccessDenied;

    int accessFlags = accessMode == 0 ? O_RDONLY : accessMode == 1 ? O_WRONLY : O_RDWR;
    if (accessMode != 0 && !seen.Link) accessFlags |= O_NOFOLLOW;
    const DosError opened = OpenRegular(target.HostPath, accessFlags, info, slot->Fd);
    if (opened != DosError::None) return opened;
    slot->AccessMode = accessMode;
    slot->Created = false;
    handle = HandleOf(dos, slot);
    return DosError::None;
}

namespace {

// Function 3Ch over a file that is there: only a regular file, and only one DOS would not
// call read-only, is replaced. A dangling link or a link loop is not followed.
DosError CreateOver(DosHandleSlot& slot, const DosTarget& target) {
    struct stat info;
    if (::stat(target.HostPath.c_str(), &info) != 0) return DosError::AccessDenied;
    if (!S_ISREG(info.st_mode)) return DosError::AccessDenied;
    if (WriteRefused(target.HostPath, info)) return DosError::AccessDenied;
    const EntrySeen seen = SeeEntry(target.HostPath);
    if (seen.Planted) return DosError::AccessDenied;
    const std::string finalPath = FinalPathOf(target.HostPath, seen.Link);
    if (!NamesChecked(finalPath, info)) return DosError::AccessDenied;
    if (!slot.Output.Create(finalPath, &info, 0, slot.Fd)) {
        // A full disk or a quota leaves no room for the new file: no reason to write over
        // the old one in its place, and the run is told as of any write that did not fit.
        if (DiskFull(errno)) return DosError::WriteFault;
        // No new file may be made beside it (the folder's permissions, a shared folder
        // where another user owns it): the file itself is written, and cut at its
        // first use.
        const DosError opened = OpenRegular(finalPath, O_RDWR | O_NOFOLLOW, info, slot.Fd);
        if (opened != DosError::None) return opened;
        // Written in place, a run that fails would leave nothing of the old bytes: they
        // are kept apart first, or the file is not written at all.
        if (!slot.Saved.Make(slot.Fd.Get(), finalPath)) {
            slot.Fd.Reset();
            return DosError::NoRoomForCopy;
        }
        slot.CutPending = true;
        slot.Io.Alone();
    }
    return DosError::None;
}

}  // namespace

DosError DosState::Create(std::string_view name, uint8_t attr, uint16_t& handle) {
    handle = 0;
    // Function 3Ch makes files only, never a directory or a volume label.
    if ((attr & (DosAttr::Directory | DosAttr::VolumeLabel)) != 0) return DosError::AccessDenied;
    DosState::Impl& dos = *State;
    DosHandleSlot* slot = nullptr;
    DosTarget target;
    const DosError prepared = PrepareFileCall(dos, name, slot, target);
    if (prepared != DosError::None) return prepared;

    if (target.Exists) {
        const DosError replaced = CreateOver(*slot, target);
        if (replaced != DosError::None) return replaced;
    } else {
        std::string hostName;
        if (!IsCreatableName(target.HostName) ||
            (!WrittenHostName(dos, target.HostDir, target.HostName, hostName) &&
             !NewHostName(target.HostName, hostName))) {
            return DosError::PathNotFound;
        }
        const std::string hostPath = JoinHostPath(target.HostDir, hostName);
        // A new file's folder may be reached through a planted link too.
        if (FollowsPlantedLink(target.HostDir)) return DosError::AccessDenied;
        const mode_t mode = (attr & DosAttr::ReadOnly) != 0 ? 0444 : 0666;
        if (!slot->Output.Create(hostPath, nullptr, mode, slot->Fd)) {
            // O_EXCL and O_NOFOLLOW: a name that appeared in the meantime is not taken over.
            slot->Fd = UniqueFd(::open(hostPath.c_str(),
                                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
            if (!slot->Fd.Valid()) {
                if (DiskFull(errno)) return DosError::WriteFault;
                return errno == EEXIST ? DosError::AccessDenied : DosErrorOfErrno(errno, false);
            }
        }
    }
    slot->AccessMode = 2;
    slot->Created = true;
    handle = HandleOf(dos, slot);
    return DosError::None;
}

DosError DosState::Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
    Break.Check();
    bytesRead = 0;
    if (handle == DosHandle::StandardInput) {
        return ReadStandard(*State, Break, static_cast<char*>(buffer), count, bytesRead);
    }
    DosHandleSlot* slot = State->Slot(handle);
    if (slot == nullptr) return DosError::InvalidHandle;
    if (slot->AccessMode == 1) return DosError::AccessDenied;
    if (!CutIfPending(*slot)) return DosError::ReadFault;
    State->ShareFile(*slot, false);
    const DosError error = slot->Io.Read(slot->Fd.Get(), static_cast<char*>(buffer), count, bytesRead);
    if (error != DosError::None) State->TransferFailed = true;
    return error;
}

DosError DosState::Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytesWritten) {
    Break.Check();
    bytesWritten = 0;
    DosHandleSlot* slot = handle == DosHandle::StandardOutput ? nullptr : State->Slot(handle);
    if (handle != DosHandle::StandardOutput && slot == nullptr) return DosError::InvalidHandle;
    if (slot != nullptr && slot->AccessMode == 0) return DosError::AccessDenied;
    DosError error = DosError::WriteFault;
    // The standard output fails as a file does: a fault, or a short count where the disk
    // is full, and either way no output of the run is complete from here on.
    if (slot == nullptr) {
        error = WriteStandard(*State, Break, static_cast<const char*>(buffer), count, bytesWritten);
    } else if (CutIfPending(*slot)) {
        State->ShareFile(*slot, true);
        // Function 40h with nothing to write cuts the file at the current position.
        error = count == 0
                    ? slot->Io.Truncate(slot->Fd.Get())
                    : slot->Io.Write(slot->Fd.Get(), static_cast<const char*>(buffer), count, bytesWritten);
    }
    if (error != DosError::None || bytesWritten < count) State->TransferFailed = true;
    return error;
}

DosError DosState::Close(uint16_t handle) {
    if (IsStandardHandle(handle)) return CloseStandard(*State, Break, handle);
    DosHandleSlot* slot = State->Slot(handle);
    if (slot == nullptr) return DosError::InvalidHandle;
    // What was gathered goes out first. The descriptor is gone whatever close says; a
    // failure means data that did not reach the disk.
    const bool cut = CutIfPending(*slot);
    const DosError flushed = slot->Io.Close(slot->Fd.Get());
    const bool closed = ::close(slot->Fd.Release()) == 0 || errno == EINTR;
    if (!cut || !closed || flushed != DosError::None) State->TransferFailed = true;
    if (State->TransferFailed) {
        slot->Saved.WriteBack();
    } else {
        slot->Saved.Discard();
    }
    slot->CutPending = false;
    const DosError committed = CommitOrKeep(*State, slot->Output);
    const DosError result = !cut || !closed             ? DosError::WriteFault
                            : flushed != DosError::None ? flushed
                                                        : committed;
    if (slot->Created && result == DosError::None && !State->TransferFailed) State->OutputCompleted = true;
    slot->Created = false;
    return result;
}

DosError DosState::GetAttributes(std::string_view name, uint8_t& attr) {
    attr = 0;
    // A wildcard names no one entry, so DOS has no attributes to give; answering at once
    // spares reading a whole directory for the picker's "*.*".
    const std::size_t lastPart = name.find_last_of("\\/:");
    const std::string_view entry = lastPart == std::string_view::npos ? name : name.substr(lastPart + 1);
    if (entry.find_first_of("*?") != std::string_view::npos) return DosError::FileNotFound;
    DosTarget target;
    const DosError resolved = ResolveDosName(*State, name, target);
    if (resolved != DosError::None) return resolved;
    // A root has no directory entry of its own, so DOS has no attributes to give for it.
    if (target.IsRoot) return DosError::FileNotFound;
    if (!target.Exists) return DosError::FileNotFound;
    struct stat info;
    if (::stat(target.HostPath.c_str(), &info) != 0) return DosErrorOfErrno(errno, false);
    const bool refused = S_ISREG(info.st_mode) && WriteRefused(target.HostPath, info);
    const std::string_view hostName = target.NamesDirectory ? LastHostName(target.HostPath) : target.HostName;
    attr = DosAttributesOf(info, !hostName.empty() && hostName.front() == '.', refused);
    return DosError::None;
}

uint8_t DosState::CurrentDrive() {
    DosState::Impl& dos = *State;
    dos.EnsureDrives();
    return static_cast<uint8_t>((dos.Substituted ? DriveD : DriveC) - 1);
}

DosError DosState::CurrentDirectory(uint8_t drive, PString<64>& path) {
    path.Clear();
    DosState::Impl& dos = *State;
    dos.EnsureDrives();
    if (drive == 0) drive = dos.Substituted ? DriveD : DriveC;
    // While D: stands for the current directory, the current directory of each drive is
    // its root.
    if (drive == DriveC) {
        if (!dos.Substituted) path = dos.CurrentDirDos;
        return DosError::None;
    }
    if (drive == DriveD && dos.Substituted) return DosError::None;
    return DosError::InvalidDrive;
}

const std::vector<KeptOutput>& DosState::KeptOutputs() const { return State->Kept; }

bool DosState::OutputCompleted() const { return State->OutputCompleted; }

bool DosState::StandardHandleNames(uint16_t handle, std::string_view name) {
    if (!IsStandardHandle(handle)) return false;
    DosTarget target;
    return ResolveDosName(*State, name, target) == DosError::None && target.Exists &&
           StandardHandleIsFile(handle, target.HostPath);
}

bool DosState::StandardHandlesShareAFile() const { return StandardHandlesSameFile(); }

bool DosState::NamesSameFile(std::string_view first, std::string_view second) {
    DosState::Impl& dos = *State;
    struct stat infos[2];
    const std::string_view names[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        DosTarget target;
        if (ResolveDosName(dos, names[i], target) != DosError::None || !target.Exists) return false;
        if (::stat(target.HostPath.c_str(), &infos[i]) != 0) return false;
    }
    return infos[0].st_dev == infos[1].st_dev && infos[0].st_ino == infos[1].st_ino;
}
