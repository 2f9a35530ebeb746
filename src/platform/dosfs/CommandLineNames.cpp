// The command line's names are host paths, and the user expects the file that host path
// names, the one `cat` would open (each name in it found as DOS finds it, in any case).
// DOS's walk down a name takes ".." as text and drops the directory named before it. After
// a link to a directory, that is another directory than the one the host goes back to; and
// in the directory D: stands for, it cannot climb at all. A host path with a ".." is
// therefore walked here as the host walks it, and handed to the program as the DOS name of
// where it ends. Every name on the way is given to DOS as it can hold it: its letters from
// 128 up in code page 437, and a name DOS has no form for (a hidden file's, one with a
// letter the code page lacks) as the 8.3 name of the entry. A name typed at a prompt is a
// DOS name and never comes here.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/NameCodePage.h"

namespace {

std::vector<std::string_view> HostPieces(std::string_view path) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) pieces.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

// A directory as the host resolves it, links and all; false when the host cannot enter it.
bool RealDirectory(const std::string& path, std::string& real) {
    char buffer[PATH_MAX];
    struct stat info;
    if (::realpath(path.c_str(), buffer) == nullptr || ::stat(buffer, &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    real = buffer;
    return true;
}

std::string HostParent(const std::string& dir) {
    const std::size_t slash = dir.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : dir.substr(0, slash);
}

// The DOS form of a real directory inside the drive's real root: "C:\" for the root, else
// "C:\DOCS\OLD" in the 8.3 names a listing shows, by way of D: when it lies in the
// directory D: stands for, so that the name stays within the 79 characters DOS holds
// wherever it can.
std::string DosFormOf(DosState::Impl& dos, const std::string& root, const std::string& dir) {
    std::string base = root;
    char drive = 'C';
    std::string subst;
    std::string_view below;
    if (dos.Substituted && RealDirectory(dos.SubstRoot, subst) && RelativeToRoot(subst, dir, below)) {
        base = subst;
        drive = 'D';
    } else {
        RelativeToRoot(root, dir, below);
    }
    std::string form{drive, ':'};
    std::string parent = base;
    for (const std::string_view piece : HostPieces(below)) {
        form.push_back('\\');
        form.append(ShortNameIn(parent, std::string(piece), dos.ShortNames).View());
        parent = JoinHostPath(parent, piece);
    }
    if (form.size() == 2) form.push_back('\\');
    return form;
}

std::string Joined(std::string dir, std::string_view name) {
    if (dir.back() != '\\') dir.push_back('\\');
    dir.append(name);
    return dir;
}

// A name that DOS's walk refuses as a path it cannot find: DOS names end at a NUL, so no
// directory on the way is ever called by a name that holds one.
std::string UnreachableName(std::string_view param) {
    std::string name = "C:\\";
    name.push_back('\0');
    return Joined(name, HostPieces(param).back());
}

// One name of a host path as DOS is given it: the DOS form of the name as written, which
// keeps its case; where DOS has no form for it, the 8.3 name of the entry the host name
// names in hostDir. A name DOS cannot hold that names nothing stays as written.
std::string DosPieceIn(DosState::Impl& dos, const std::string& hostDir, std::string_view piece) {
    if (piece == "." || piece == "..") return std::string(piece);
    char form[255];
    const std::size_t length = HasEmptyBase(piece) ? NoDosSpelling : DosSpellingOf(piece, form);
    if (length != NoDosSpelling) return std::string(form, length);
    DosDirView view;
    if (view.Load(hostDir, dos.ShortNames) == 0) {
        const std::size_t index = view.FindHost(piece);
        if (index != DosDirView::NotFound) return std::string(view.ShortName(index));
    }
    return std::string(piece);
}

std::string CurrentHostDir(const DosState::Impl& dos) {
    if (dos.CurrentDirUnnamed()) return dos.HostCurrentDir;
    std::string current = dos.HostRoot;
    for (const std::string& name : dos.CurrentDir) current = JoinHostPath(current, name);
    return current;
}

// Without a "..", DOS's walk down the names ends where the host's does: each name only
// takes the form DOS holds it in.
std::string DosSpellingOfPath(DosState::Impl& dos, std::string_view param,
                              const std::vector<std::string_view>& pieces) {
    const bool fromRoot = param.front() == '/';
    std::string hostDir = fromRoot ? dos.HostRoot : CurrentHostDir(dos);
    std::string name = fromRoot ? "/" : "";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) name.push_back('/');
        name.append(DosPieceIn(dos, hostDir, pieces[i]));
        hostDir = JoinHostPath(hostDir, pieces[i]);
    }
    if (param.back() == '/' && !pieces.empty()) name.push_back('/');
    return name;
}

// The DOS name of a command-line name that names no entry yet, with its last name as it
// was written: created, it keeps that case (Summary.TXT stays Summary.TXT), as the user
// wrote it, not as the program's expansion of it upper-cases it.
void RememberWritten(DosState::Impl& dos, const std::string& dosName, std::string_view written) {
    DosTarget target;
    struct stat dir;
    if (ResolveDosName(dos, dosName, target) != DosError::None || target.Exists || target.NamesDirectory ||
        ::stat(target.HostDir.c_str(), &dir) != 0) {
        return;
    }
    dos.WrittenNames.push_back({dir.st_dev, dir.st_ino, target.HostName, std::string(written)});
}

// The DOS name of a host path given on the command line.
std::string DosNameOf(DosState::Impl& dos, std::string_view param,
                      const std::vector<std::string_view>& pieces) {
    if (std::find(pieces.begin(), pieces.end(), "..") == pieces.end())
        return DosSpellingOfPath(dos, param, pieces);
    std::string root;
    if (!RealDirectory(dos.HostRoot, root)) return std::string(param);
    std::string dir = root;
    if (param.front() != '/') {
        // From a directory the host cannot name, where a ".." leads has no DOS name either.
        if (dos.CurrentDirUnnamed() || !RealDirectory(CurrentHostDir(dos), dir))
            return UnreachableName(param);
    }
    std::string_view below;
    if (!RelativeToRoot(root, dir, below)) dir = root;

    const bool endsAtDirectory = param.back() == '/' || pieces.back() == "." || pieces.back() == "..";
    const std::size_t steps = endsAtDirectory ? pieces.size() : pieces.size() - 1;
    const std::string_view last = endsAtDirectory ? std::string_view() : pieces.back();
    for (std::size_t i = 0; i < steps; ++i) {
        const std::string_view piece = pieces[i];
        if (piece == ".") continue;
        if (piece == "..") {
            // The drive's root is its own parent, as "/" is the host's.
            if (dir != root) dir = HostParent(dir);
            continue;
        }
        // Each name is found as DOS finds it, in any case or by its 8.3 name; where it
        // leads is the host's to say.
        std::string hostName;
        std::string next;
        if (LookupEntry(dir, piece, hostName, dos.ShortNames) != DosError::None ||
            !RealDirectory(JoinHostPath(dir, hostName), next) || !RelativeToRoot(root, next, below)) {
            // The host cannot go on here (a missing directory, a file, no permission, a link
            // loop). The name keeps this piece, so that DOS's own walk meets the same refusal
            // and gives it its code; what came after it is never reached. (A link that leaves
            // the drive is left to DOS's walk too: no DOS name reaches where it goes.)
            return Joined(Joined(DosFormOf(dos, root, dir), piece), last);
        }
        dir = std::move(next);
    }

    std::string name(last);
    DosDirView view;
    if (!name.empty() && view.Load(dir, dos.ShortNames) == 0) {
        const std::size_t index = view.FindHost(name);
        name =
            index != DosDirView::NotFound ? std::string(view.ShortName(index)) : DosPieceIn(dos, dir, name);
    }
    return Joined(DosFormOf(dos, root, dir), name);
}

}  // namespace

bool WrittenHostName(const DosState::Impl& dos, const std::string& hostDir, std::string_view dosName,
                     std::string& hostName) {
    struct stat dir;
    if (dos.WrittenNames.empty() || ::stat(hostDir.c_str(), &dir) != 0) return false;
    for (const WrittenName& written : dos.WrittenNames) {
        if (written.Device == dir.st_dev && written.Inode == dir.st_ino &&
            EqualsIgnoreCase(WithoutEmptyExtension(written.Dos), WithoutEmptyExtension(dosName))) {
            hostName = WithoutEmptyExtension(written.Host);
            return true;
        }
    }
    return false;
}

std::string DosState::CommandLineName(std::string_view param) {
    const std::vector<std::string_view> pieces = HostPieces(param);
    // A "\" or a drive makes it a DOS name, which keeps DOS's own rules.
    if (pieces.empty() || param.find('\\') != std::string_view::npos ||
        (param.size() >= 2 && param[1] == ':')) {
        return std::string(param);
    }
    Impl& dos = *State;
    dos.EnsureDrives();
    std::string name = DosNameOf(dos, param, pieces);
    if (param.back() != '/') RememberWritten(dos, name, pieces.back());
    return name;
}
