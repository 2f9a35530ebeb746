#include "platform/dosfs/UncommittedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/dosfs/DosHost.h"
#include "platform/dosfs/InPlaceCopy.h"

namespace {

constexpr std::string_view Marker = ".kelvo-";
constexpr std::size_t RandomLength = 6;
constexpr std::string_view RandomLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
// A host name has at most 255 bytes; the final name is cut so that dot, marker and
// random letters still fit.
constexpr std::size_t MaxNameBytes = 255;
constexpr std::size_t MaxBaseBytes = MaxNameBytes - 1 - Marker.size() - RandomLength;

// The temporary files waiting for their commit, where a signal handler can find them:
// fixed storage, and a flag set only once the entry is complete. DOS has 15 file handles.
// Each entry is an UncommittedFile's of the machine, which takes it out as it goes, so the
// table is empty again once the host's machine for a run has gone with its files.
struct Waiting {
    int DirFd;
    char Name[NAME_MAX + 1];
    volatile sig_atomic_t Used;
};
std::array<Waiting, 16> Table{};

// A handler that ends the process must not see the table half changed, nor a file that
// exists but is not in the table yet: every change is made with the signals held back.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &Saved);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t Saved{};
};

int FreeEntry() {
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (Table[i].Used == 0) return static_cast<int>(i);
    }
    return -1;
}

std::string_view LastName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string RandomPart() {
    unsigned char bytes[RandomLength];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet (early boot): the time and the process still differ per attempt.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) * 2654435761UL ^
                            static_cast<unsigned long>(getpid()) << 16;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    std::string part;
    for (const unsigned char byte : bytes) part.push_back(RandomLetters[byte % RandomLetters.size()]);
    return part;
}

namespace {

// Takes the owner and the permission bits of the file it replaces. Taking the owner only
// works for root or within one's own groups, and is not needed otherwise. The set-user-ID
// and set-group-ID bits stay behind: the text the run wrote is no program of anyone's, as
// the host itself drops them from a file that someone else writes.
void TakeLooks(int fd, const struct stat& replaced) {
    struct stat own;
    if (::fstat(fd, &own) == 0 && (own.st_uid != replaced.st_uid || own.st_gid != replaced.st_gid)) {
        [[maybe_unused]] const int ignored = ::fchown(fd, replaced.st_uid, replaced.st_gid);
    }
    [[maybe_unused]] const int ignored = ::fchmod(fd, replaced.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID});
}

// In a folder with the sticky bit (a shared one, as /tmp), only the owner of a file or of
// the folder may rename over that file: for anyone else the commit would be refused at the
// close, after the whole run, so such a file is written in place instead.
bool RenameWouldBeRefused(int dirFd, const struct stat& replaced) {
    struct stat folder;
    if (::fstat(dirFd, &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
    const uid_t me = ::geteuid();
    return me != 0 && me != replaced.st_uid && me != folder.st_uid;
}

}  // namespace

bool UncommittedFile::Create(const std::string& finalPath, const struct stat* replaced, mode_t mode,
                             UniqueFd& fd) {
    Discard();
    const std::size_t slash = finalPath.rfind('/');
    const std::string dirPath = slash == std::string::npos ? std::string(".") : finalPath.substr(0, slash);
    const std::string base = finalPath.substr(slash == std::string::npos ? 0 : slash + 1, MaxBaseBytes);
    UniqueFd dir(::open(dirPath.empty() ? "/" : dirPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) return false;
    if (replaced != nullptr && RenameWouldBeRefused(dir.Get(), *replaced)) {
        errno = EPERM;
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + base + std::string(Marker) + RandomPart();
        // A file the host could not name by its path could not be told to the user either.
        if (JoinHostPath(dirPath, name).size() >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        const SignalsHeld held;
        const int entry = FreeEntry();
        if (entry < 0) {
            errno = EMFILE;
            return false;
        }
        constexpr int Flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        const int opened = ::openat(dir.Get(), name.c_str(), Flags, replaced != nullptr ? 0600 : mode);
        if (opened < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        Waiting& waiting = Table[static_cast<std::size_t>(entry)];
        waiting.DirFd = dir.Get();
        std::memcpy(waiting.Name, name.c_str(), name.size() + 1);
        waiting.Used = 1;
        Entry = entry;
        fd = UniqueFd(opened);
        if (replaced != nullptr) TakeLooks(opened, *replaced);
        Final = finalPath;
        Name = std::move(name);
        Dir = std::move(dir);
        Replacing = replaced != nullptr;
        return true;
    }
    errno = EEXIST;
    return false;
}

DosError UncommittedFile::Commit() {
    if (Entry < 0) return DosError::None;
    const std::string_view finalName = LastName(Final);
    const std::string target(finalName);
    int result = 0;
    int error = 0;
    {
        const SignalsHeld held;
        if (Replacing) {
            result = ::renameat(Dir.Get(), Name.c_str(), Dir.Get(), target.c_str());
        } else {
            // The name was free when the file was created; whoever took it since keeps it.
            result = ::renameat2(Dir.Get(), Name.c_str(), Dir.Get(), target.c_str(), RENAME_NOREPLACE);
            if (result != 0 && errno == EINVAL)
                result = ::renameat(Dir.Get(), Name.c_str(), Dir.Get(), target.c_str());
        }
        error = errno;
        // A refused rename leaves the written bytes in the temporary file, which is no
        // longer removed at exit.
        Forget();
    }
    Dir.Reset();
    return result == 0 ? DosError::None : DosErrorOfErrno(error, false);
}

void UncommittedFile::Keep() {
    if (Entry < 0) return;
    {
        const SignalsHeld held;
        Forget();
    }
    Dir.Reset();
}

void UncommittedFile::Discard() {
    if (Entry < 0) return;
    {
        const SignalsHeld held;
        ::unlinkat(Dir.Get(), Name.c_str(), 0);
        Forget();
    }
    Dir.Reset();
}

void UncommittedFile::Forget() {
    Table[static_cast<std::size_t>(Entry)].Used = 0;
    Entry = -1;
}

std::string UncommittedFile::TempPathNow() const {
    if (!Dir.Valid()) return {};
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", Dir.Get());
    char dirPath[PATH_MAX];
    const ssize_t length = ::readlink(link, dirPath, sizeof dirPath - 1);
    if (length > 0 && dirPath[0] == '/') {
        return JoinHostPath(std::string_view(dirPath, static_cast<std::size_t>(length)), Name);
    }
    // No such link to read: the folder as it was named at the create.
    const std::size_t slash = Final.rfind('/');
    const std::string_view dir =
        slash == std::string::npos ? std::string_view(".") : std::string_view(Final).substr(0, slash);
    return JoinHostPath(dir, Name);
}

bool UncommittedFile::FolderRemoved() const {
    // A directory that was removed has no link left, not even its own ".".
    struct stat folder;
    return Dir.Valid() && ::fstat(Dir.Get(), &folder) == 0 && folder.st_nlink == 0;
}

bool IsUncommittedName(std::string_view hostName) {
    const std::size_t tail = Marker.size() + RandomLength;
    if (hostName.size() < 1 + tail || hostName.front() != '.') return false;
    const std::string_view end = hostName.substr(hostName.size() - tail);
    if (end.substr(0, Marker.size()) != Marker) return false;
    return end.substr(Marker.size()).find_first_not_of(RandomLetters) == std::string_view::npos;
}

void RemoveUncommittedFiles() {
    WriteBackInPlaceCopies();
    for (Waiting& waiting : Table) {
        if (waiting.Used != 0) ::unlinkat(waiting.DirFd, waiting.Name, 0);
    }
}
