#include "platform/dosfs/InPlaceCopy.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/dosfs/DosHost.h"
#include "platform/dosfs/UncommittedFile.h"

namespace {

// One chunk for the copy and its way back: the process takes no more memory for either,
// whatever the output's size. Only one thread copies.
constexpr std::size_t ChunkBytes = 64 * 1024;
char Chunk[ChunkBytes];

struct Saved {
    int OutputFd;
    int CopyFd;
    off_t SizeBytes;
    mode_t Mode;
    char Path[PATH_MAX];
    char OutputPath[PATH_MAX];
    volatile sig_atomic_t Used;
    // Written back (1), or not all of it and the copy kept (2): not yet told to the user.
    volatile sig_atomic_t Outcome;
};
// A DOS program has 15 file handles.
std::array<Saved, 16> Table{};

bool WriteAll(int fd, const char* bytes, std::size_t count, off_t at) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, bytes, count, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// from's first size bytes over to's; false at the first failure or short read.
bool CopyBytes(int from, int to, off_t size) {
    for (off_t at = 0; at < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(ChunkBytes)));
        const ssize_t got = ::pread(from, Chunk, want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !WriteAll(to, Chunk, static_cast<std::size_t>(got), at)) return false;
        at += got;
    }
    return true;
}

// Async-signal-safe: the way back of one entry, which is then free. True when the old
// bytes are all back and the copy removed.
bool WriteBackEntry(Saved& saved) {
    const bool back = CopyBytes(saved.CopyFd, saved.OutputFd, saved.SizeBytes) &&
                      ::ftruncate(saved.OutputFd, saved.SizeBytes) == 0;
    if (back) {
        ::fchmod(saved.OutputFd, saved.Mode);
        ::unlink(saved.Path);
    }
    ::close(saved.CopyFd);
    ::close(saved.OutputFd);
    saved.Outcome = back ? 1 : 2;
    saved.Used = 0;
    return back;
}

// Where a copy may go: $TMPDIR, a folder the user chose for such files (a private one,
// perhaps), and never another where that one is full or cannot be written; or else the
// system's temporary folder, also where TMPDIR names no folder at all (a stale setting).
std::string TemporaryFolder() {
    const char* given = std::getenv("TMPDIR");
    struct stat folder;
    if (given != nullptr && given[0] == '/' && ::stat(given, &folder) == 0 && S_ISDIR(folder.st_mode))
        return given;
    return P_tmpdir;
}

// A private copy of the size bytes of output in folder, on the disk's blocks; -1, with
// nothing left behind, when none can be made there.
int CopyInto(const std::string& folder, int output, off_t size, std::string& path) {
    int copy = -1;
    for (int attempt = 0; attempt < 100 && copy < 0; ++attempt) {
        path = JoinHostPath(folder, "kelvo-copy-" + RandomPart());
        if (path.size() >= PATH_MAX) return -1;
        copy = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (copy < 0 && errno != EEXIST) return -1;
    }
    if (copy < 0) return -1;
    // The copy must be whole, and on the disk's blocks: a sparse promise of room is none.
    if (!CopyBytes(output, copy, size) || ::fsync(copy) != 0) {
        ::close(copy);
        ::unlink(path.c_str());
        return -1;
    }
    return copy;
}

}  // namespace

bool InPlaceCopy::Make(int outputFd, const std::string& outputPath) {
    Discard();
    struct stat info;
    if (::fstat(outputFd, &info) != 0) return false;
    std::size_t entry = 0;
    while (entry < Table.size() && (Table[entry].Used != 0 || Table[entry].Outcome != 0)) ++entry;
    if (entry == Table.size() || outputPath.size() >= PATH_MAX) return false;
    const int output = ::fcntl(outputFd, F_DUPFD_CLOEXEC, 3);
    if (output < 0) return false;
    std::string path;
    const int copy = CopyInto(TemporaryFolder(), outputFd, info.st_size, path);
    if (copy < 0) {
        ::close(output);
        return false;
    }
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &saved);
    Saved& slot = Table[entry];
    slot.OutputFd = output;
    slot.CopyFd = copy;
    slot.SizeBytes = info.st_size;
    slot.Mode = info.st_mode & 07777;
    std::memcpy(slot.Path, path.c_str(), path.size() + 1);
    std::memcpy(slot.OutputPath, outputPath.c_str(), outputPath.size() + 1);
    slot.Outcome = 0;
    slot.Used = 1;
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    Entry = static_cast<int>(entry);
    Path = std::move(path);
    return true;
}

bool InPlaceCopy::WriteBack() {
    if (Entry < 0) return true;
    Saved& slot = Table[static_cast<std::size_t>(Entry)];
    Entry = -1;
    if (slot.Used == 0) return true;
    return WriteBackEntry(slot);
}

void InPlaceCopy::Discard() {
    if (Entry < 0) return;
    Saved& slot = Table[static_cast<std::size_t>(Entry)];
    Entry = -1;
    if (slot.Used == 0) return;
    ::unlink(slot.Path);
    ::close(slot.CopyFd);
    ::close(slot.OutputFd);
    slot.Used = 0;
}

void WriteBackInPlaceCopies() {
    for (Saved& saved : Table) {
        if (saved.Used != 0) WriteBackEntry(saved);
    }
}

std::vector<WrittenBackOutput> TakeWrittenBack() {
    std::vector<WrittenBackOutput> told;
    for (Saved& saved : Table) {
        if (saved.Used != 0 || saved.Outcome == 0) continue;
        told.push_back({saved.OutputPath, saved.Outcome == 1 ? std::string() : std::string(saved.Path)});
        saved.Outcome = 0;
    }
    return told;
}
