// DOS handles 0 and 1 over the host's standard input and output, as a filter run reads and
// writes them with the same calls as files. They are streams: what the host gives is taken
// as it comes, at the descriptor's own position, and a read gives less than asked only at
// the end of the input, however few bytes a pipe delivers at a time. A signal that
// interrupts a wait is served as a break, so no pipe that stays silent can hold it off.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/IoWorker.h"

namespace {

int HostFdOf(uint16_t handle) { return handle == DosHandle::StandardInput ? STDIN_FILENO : STDOUT_FILENO; }

// The host file behind a regular file's descriptor; false for anything else (a pipe, a
// terminal, a device), which no file name can name.
bool RegularFileOf(int fd, struct stat& info) { return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

// A pipe of the host's usual 64 KiB hands the text over in about as many pieces as blocks,
// each a switch between the two processes on it; one of 1 MiB, the most an unprivileged
// process may ask for, takes far fewer, and runs a fifth faster here. Asked once, for
// both handles; anything that is no pipe refuses, and keeps what it is.
void GrowPipes() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    constexpr int PipeBytes = 1 << 20;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) ::fcntl(fd, F_SETPIPE_SZ, PipeBytes);
}

}  // namespace

bool IsStandardHandle(uint16_t handle) {
    return handle == DosHandle::StandardInput || handle == DosHandle::StandardOutput;
}

DosError ReadStandard(DosState::Impl& dos, const BreakCheck& breakCheck, char* bytes, uint16_t count,
                      uint16_t& bytesRead) {
    GrowPipes();
    bytesRead = 0;
    while (bytesRead < count) {
        const ssize_t n = ::read(STDIN_FILENO, bytes + bytesRead, count - bytesRead);
        if (n > 0) {
            bytesRead = static_cast<uint16_t>(bytesRead + n);
        } else if (n == 0) {
            break;
        } else if (errno == EINTR) {
            breakCheck.Check();
        } else {
            dos.TransferFailed = true;
            return DosError::ReadFault;
        }
    }
    return DosError::None;
}

DosError WriteStandard(DosState::Impl& dos, const BreakCheck& breakCheck, const char* bytes, uint16_t count,
                       uint16_t& bytesWritten) {
    GrowPipes();
    bytesWritten = 0;
    while (bytesWritten < count) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + bytesWritten, count - bytesWritten);
        if (n > 0) {
            bytesWritten = static_cast<uint16_t>(bytesWritten + n);
            continue;
        }
        const int error = errno;
        if (n < 0 && error == EINTR) {
            breakCheck.Check();
            continue;
        }
        dos.TransferFailed = true;
        // A reader that has gone raised SIGPIPE: the run ends by it now, quietly, as any
        // program writing to such a pipe does. Where it is ignored, the write failed.
        if (error == EPIPE) breakCheck.Check();
        // A full disk places what fits and gives the shorter count, as DOS does.
        return n < 0 && !DiskFull(error) ? DosError::WriteFault : DosError::None;
    }
    return DosError::None;
}

DosError CloseStandard(DosState::Impl& dos, uint16_t handle) {
    if (handle != DosHandle::StandardOutput) return DosError::None;
    // The descriptor stays open for what the process still writes; the close of a copy
    // asks the host for a failure it gives only at a close (a file system that writes back
    // late).
    const int copy = ::dup(STDOUT_FILENO);
    const bool closed = copy < 0 || ::close(copy) == 0;
    if (!closed) dos.TransferFailed = true;
    if (closed && !dos.TransferFailed) dos.OutputCompleted = true;
    return closed ? DosError::None : DosError::WriteFault;
}

bool StandardHandleIsFile(uint16_t handle, const std::string& hostPath) {
    struct stat stream;
    struct stat file;
    return RegularFileOf(HostFdOf(handle), stream) && ::stat(hostPath.c_str(), &file) == 0 &&
           stream.st_dev == file.st_dev && stream.st_ino == file.st_ino;
}

bool StandardHandlesSameFile() {
    struct stat in;
    struct stat out;
    return RegularFileOf(STDIN_FILENO, in) && RegularFileOf(STDOUT_FILENO, out) && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}
