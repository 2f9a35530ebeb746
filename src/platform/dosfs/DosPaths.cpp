#include "platform/dosfs/DosPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/NameCodePage.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The directory a walk has reached: a drive's host root and the host names below it.
struct Walk {
    DosNameMemory* ShortNames = nullptr;
    std::string RootHost;
    std::vector<std::string> Components;

    std::string HostDir() const {
        std::string dir = RootHost;
        for (const std::string& name : Components) dir = JoinHostPath(dir, name);
        return dir;
    }
};

DosError StartWalk(DosState::Impl& dos, std::string_view name, Walk& walk, std::string_view& rest,
                   uint8_t& drive) {
    dos.EnsureDrives();
    walk.ShortNames = &dos.ShortNames;
    rest = name;
    if (name.size() >= 2 && name[1] == ':') {
        const char letter = UpperAscii(name[0]);
        if (letter == 'C') {
            drive = DriveC;
        } else if (letter == 'D' && dos.Substituted) {
            drive = DriveD;
        } else {
            return DosError::InvalidDrive;
        }
        rest = name.substr(2);
    } else if (!name.empty() && name.front() == '/') {
        // A host path given whole, as on the command line, is always from the host root,
        // also while D: is the current drive.
        drive = DriveC;
    } else {
        drive = dos.Substituted ? DriveD : DriveC;
    }
    walk.RootHost = drive == DriveD ? dos.SubstRoot : dos.HostRoot;
    const bool fromRoot = !rest.empty() && IsSeparator(rest.front());
    if (!fromRoot && drive == DriveC && !dos.Substituted) walk.Components = dos.CurrentDir;
    return DosError::None;
}

}  // namespace

DosError LookupEntry(const std::string& hostDir, std::string_view name, std::string& hostName,
                     DosNameMemory& memory) {
    if (name.find('\0') != std::string_view::npos) return DosError::FileNotFound;
    // In a directory not yet listed in this run an exact host name is the entry itself:
    // a host name that is already an upper-case 8.3 name is listed under that name. Once
    // the directory has been listed, a name given out then may be the exact host name of
    // a newer entry, and the listing decides.
    struct stat dirInfo;
    const bool listed =
        ::stat(hostDir.c_str(), &dirInfo) == 0 && memory.Knows(dirInfo.st_dev, dirInfo.st_ino);
    struct stat info;
    if (!listed) {
        std::string asHost;
        if (!HostSpellingOf(name, asHost)) asHost = name;
        if (::lstat(JoinHostPath(hostDir, asHost).c_str(), &info) == 0) {
            hostName = std::move(asHost);
            return DosError::None;
        }
        if (errno != ENOENT) return DosErrorOfErrno(errno, false);
    }
    DosDirView view;
    // A directory that cannot be read keeps the host's reason: no descriptor free is "Too
    // many open files", no read permission "Access denied", never a name that is not there.
    const int loadError = view.Load(hostDir, memory);
    if (loadError != 0) return DosErrorOfErrno(loadError, false);
    const std::size_t index = view.Find(name);
    if (index == DosDirView::NotFound) return DosError::FileNotFound;
    hostName = view.HostName(index);
    return DosError::None;
}

namespace {

// One directory on the way down: it must exist and be a directory (links followed).
DosError StepInto(Walk& walk, std::string_view piece) {
    if (piece == ".") return DosError::None;
    if (piece == "..") {
        if (!walk.Components.empty()) walk.Components.pop_back();
        return DosError::None;
    }
    const std::string dir = walk.HostDir();
    std::string hostName;
    const DosError found = LookupEntry(dir, piece, hostName, *walk.ShortNames);
    if (found == DosError::FileNotFound) return DosError::PathNotFound;
    if (found != DosError::None) return found;
    struct stat info;
    if (::stat(JoinHostPath(dir, hostName).c_str(), &info) != 0) return DosErrorOfErrno(errno, true);
    if (!S_ISDIR(info.st_mode)) return DosError::PathNotFound;
    walk.Components.push_back(std::move(hostName));
    return DosError::None;
}

}  // namespace

DosError ResolveDosName(DosState::Impl& dos, std::string_view name, DosTarget& target) {
    target = DosTarget{};
    if (name.empty()) return DosError::FileNotFound;
    Walk walk;
    std::string_view rest;
    const DosError start = StartWalk(dos, name, walk, rest, target.Drive);
    if (start != DosError::None) return start;

    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < rest.size();) {
        if (IsSeparator(rest[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        pieces.push_back(rest.substr(at, end - at));
        at = end;
    }
    // No DOS name has an empty base; such a host name is a hidden file, which DOS reaches
    // by its alias only.
    if (std::any_of(pieces.begin(), pieces.end(), HasEmptyBase)) return DosError::PathNotFound;
    const bool endsAtDirectory =
        pieces.empty() || IsSeparator(rest.back()) || pieces.back() == "." || pieces.back() == "..";
    const std::size_t steps = endsAtDirectory ? pieces.size() : pieces.size() - 1;
    for (std::size_t i = 0; i < steps; ++i) {
        const DosError step = StepInto(walk, pieces[i]);
        if (step != DosError::None) return step;
    }
    if (endsAtDirectory) {
        target.NamesDirectory = true;
        target.IsRoot = walk.Components.empty();
        target.Exists = true;
        target.HostPath = walk.HostDir();
        target.HostDir = target.HostPath;
        return DosError::None;
    }

    target.HostDir = walk.HostDir();
    const std::string_view last = pieces.back();
    const DosError found = LookupEntry(target.HostDir, last, target.HostName, dos.ShortNames);
    if (found == DosError::None) {
        target.Exists = true;
    } else if (found == DosError::FileNotFound) {
        target.HostName = last;
    } else {
        return found;
    }
    target.HostPath = JoinHostPath(target.HostDir, target.HostName);
    return DosError::None;
}

DosError ResolveDosPattern(DosState::Impl& dos, std::string_view name, DosTarget& directory,
                           std::string_view& pattern) {
    std::size_t split = name.find_last_of("\\/");
    if (split == std::string_view::npos && name.size() >= 2 && name[1] == ':') split = 1;
    const std::string_view dirPart =
        split == std::string_view::npos ? std::string_view(".") : name.substr(0, split + 1);
    pattern = split == std::string_view::npos ? name : name.substr(split + 1);
    const DosError resolved = ResolveDosName(dos, dirPart, directory);
    if (resolved != DosError::None) return resolved;
    if (!directory.NamesDirectory) return DosError::PathNotFound;
    struct stat info;
    if (::stat(directory.HostPath.c_str(), &info) != 0) return DosErrorOfErrno(errno, true);
    if (!S_ISDIR(info.st_mode)) return DosError::PathNotFound;
    return DosError::None;
}
