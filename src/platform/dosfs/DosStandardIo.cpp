// DOS handles 0 and 1 over the host's standard input and output, as a filter run reads and
// writes them with the same calls as files. They are streams: what the host gives is taken
// as it comes, at the descriptor's own position, and a read gives less than asked only at
// the end of the input, however few bytes a pipe delivers at a time. A signal that
// interrupts a wait is served as a break, so no pipe that stays silent can hold it off.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/dosfs/DosHost.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/FoundForm.h"

namespace {

int HostFdOf(uint16_t handle) { return handle == DosHandle::StandardInput ? STDIN_FILENO : STDOUT_FILENO; }

// The host file behind a regular file's descriptor; false for anything else (a pipe, a
// terminal, a device), which no file name can name.
bool RegularFileOf(int fd, struct stat& info) { return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

// A pipe of the host's usual 64 KiB hands the text over in about as many pieces as blocks,
// each a switch between the two processes on it; one of 1 MiB, the most an unprivileged
// process may ask for, takes far fewer, and runs a fifth faster here. Asked once a run, for
// both handles; anything that is no pipe refuses, and keeps what it is, and a pipe asked
// again keeps the size it has.
void GrowPipes(StandardStreams& streams) {
    if (streams.PipesGrown) return;
    streams.PipesGrown = true;
    constexpr int PipeBytes = 1 << 20;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) ::fcntl(fd, F_SETPIPE_SZ, PipeBytes);
}

}  // namespace

bool IsStandardHandle(uint16_t handle) {
    return handle == DosHandle::StandardInput || handle == DosHandle::StandardOutput;
}

namespace {

// One host read of at most count bytes; got is 0 only at the end of the input. The end is
// the end once met: a terminal's Ctrl-D, which the text form's look at the first block may
// have met, would otherwise have to be typed again.
DosError ReadSome(DosState::Impl& dos, const BreakCheck& breakCheck, char* bytes, std::size_t count,
                  std::size_t& got) {
    got = 0;
    if (dos.Streams.InputEnded) return DosError::None;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, bytes, count);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            dos.Streams.InputEnded = n == 0 && count > 0;
            return DosError::None;
        }
        if (errno != EINTR) break;
        breakCheck.Check();
    }
    dos.TransferFailed = true;
    return DosError::ReadFault;
}

// The bytes the form was found from, and the LF-only form, come through the held bytes:
// each host read asks for no more than the block has room for, since every byte gives at
// least one.
DosError ReadHeld(DosState::Impl& dos, const BreakCheck& breakCheck, char* bytes, uint16_t count,
                  uint16_t& bytesRead) {
    StandardStreams& in = dos.Streams;
    std::size_t filled = in.InputLfText ? SpreadLfText(nullptr, 0, bytes, count, in.Reading).Given : 0;
    while (filled < count) {
        if (in.HeldStart == in.HeldEnd) {
            if (!in.InputLfText) break;  // the rest straight into the block
            std::size_t got = 0;
            const DosError error = ReadSome(dos, breakCheck, in.Held.get(), count - filled, got);
            if (error != DosError::None) return error;
            if (got == 0) break;
            in.HeldStart = 0;
            in.HeldEnd = got;
        }
        const char* from = in.Held.get() + in.HeldStart;
        const std::size_t size = in.HeldEnd - in.HeldStart;
        LfCopy copied{std::min(size, count - filled), std::min(size, count - filled)};
        if (in.InputLfText) {
            copied = SpreadLfText(from, size, bytes + filled, count - filled, in.Reading);
        } else {
            std::memcpy(bytes + filled, from, copied.Given);
        }
        in.HeldStart += copied.Taken;
        filled += copied.Given;
    }
    bytesRead = static_cast<uint16_t>(filled);
    return DosError::None;
}

// Every byte, however few a pipe takes at a time; the count placed before a failure.
DosError WriteAll(DosState::Impl& dos, const BreakCheck& breakCheck, const char* bytes, std::size_t count,
                  std::size_t& written) {
    written = 0;
    while (written < count) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        const int error = errno;
        if (n < 0 && error == EINTR) {
            breakCheck.Check();
            continue;
        }
        dos.TransferFailed = true;
        // A reader that has gone raised SIGPIPE: the run ends by it now, quietly, as any
        // program writing to such a pipe does. Where it is ignored, the run still ends
        // here, saying so: the disk is not full, and nothing written now is read.
        if (error == EPIPE) {
            breakCheck.Check();
            breakCheck.OutputReaderGone();
        }
        // A full disk places what fits and gives the shorter count, as DOS does.
        return n < 0 && !DiskFull(error) ? DosError::WriteFault : DosError::None;
    }
    return DosError::None;
}

// Made once, and not cleared: only the bytes put there are read back.
void Ensure(std::unique_ptr<char[]>& buffer, std::size_t sizeBytes) {
    if (buffer == nullptr) buffer = std::make_unique_for_overwrite<char[]>(sizeBytes);
}

// The input's first window, read into the held bytes, tells its form; the reads after
// give those bytes first, in the form they showed. A stream gives its bytes once, so they
// are looked at where they are kept. A failure gives the read its fault; what came before
// it stays held, and the form is found from that.
DosError FindStandardForm(DosState::Impl& dos, const BreakCheck& breakCheck) {
    StandardStreams& in = dos.Streams;
    in.InputFormToFind = false;
    Ensure(in.Held, StandardStreams::HeldBytes);
    std::size_t filled = in.HeldEnd - in.HeldStart;
    std::memmove(in.Held.get(), in.Held.get() + in.HeldStart, filled);
    DosError error = DosError::None;
    while (filled < FormWindowBytes) {
        std::size_t got = 0;
        error = ReadSome(dos, breakCheck, in.Held.get() + filled, FormWindowBytes - filled, got);
        if (error != DosError::None || got == 0) break;
        filled += got;
    }
    in.HeldStart = 0;
    in.HeldEnd = filled;
    in.InputLfText = FoundLfOnly(in.Held.get(), filled);
    return error;
}

}  // namespace

DosError ReadStandard(DosState::Impl& dos, const BreakCheck& breakCheck, char* bytes, uint16_t count,
                      uint16_t& bytesRead) {
    GrowPipes(dos.Streams);
    bytesRead = 0;
    if (dos.Streams.InputFormToFind) {
        const DosError error = FindStandardForm(dos, breakCheck);
        if (error != DosError::None) return error;
    }
    std::size_t filled = 0;
    if (dos.Streams.Held != nullptr) {
        const DosError error = ReadHeld(dos, breakCheck, bytes, count, bytesRead);
        if (error != DosError::None || dos.Streams.InputLfText) return error;
        filled = bytesRead;
    }
    while (filled < count) {
        std::size_t got = 0;
        const DosError error = ReadSome(dos, breakCheck, bytes + filled, count - filled, got);
        if (error != DosError::None) return error;
        if (got == 0) break;
        filled += got;
    }
    bytesRead = static_cast<uint16_t>(filled);
    return DosError::None;
}

DosError WriteStandard(DosState::Impl& dos, const BreakCheck& breakCheck, const char* bytes, uint16_t count,
                       uint16_t& bytesWritten) {
    GrowPipes(dos.Streams);
    bytesWritten = 0;
    StandardStreams& out = dos.Streams;
    std::size_t written = 0;
    if (!out.OutputLfText) {
        const DosError error = WriteAll(dos, breakCheck, bytes, count, written);
        bytesWritten = static_cast<uint16_t>(written);
        return error;
    }
    // Packed, the block may be shorter: a short count only says that not all of it went.
    const LfCopy packed = PackLfText(bytes, count, out.Packed.get(), std::size_t{count} + 1, out.Writing);
    const DosError error = WriteAll(dos, breakCheck, out.Packed.get(), packed.Given, written);
    bytesWritten = written == packed.Given ? count : 0;
    return error;
}

DosError CloseStandard(DosState::Impl& dos, const BreakCheck& breakCheck, uint16_t handle) {
    if (handle != DosHandle::StandardOutput) return DosError::None;
    // A CR that ended the last block ends the output: no LF can follow it now.
    if (dos.Streams.Writing.CrHeld) {
        dos.Streams.Writing.CrHeld = false;
        const char cr = '\r';
        std::size_t written = 0;
        const DosError error = WriteAll(dos, breakCheck, &cr, 1, written);
        if (error != DosError::None || written != 1) return DosError::WriteFault;
    }
    // The descriptor stays open for what the process still writes; the close of a copy
    // asks the host for a failure it gives only at a close (a file system that writes back
    // late).
    const int copy = ::dup(STDOUT_FILENO);
    const bool closed = copy < 0 || ::close(copy) == 0;
    if (!closed) dos.TransferFailed = true;
    if (closed && !dos.TransferFailed) dos.OutputCompleted = true;
    return closed ? DosError::None : DosError::WriteFault;
}

void SetStandardLfText(DosState::Impl& dos, uint16_t handle) {
    StandardStreams& streams = dos.Streams;
    if (handle == DosHandle::StandardInput) {
        Ensure(streams.Held, StandardStreams::HeldBytes);
        streams.InputLfText = true;
    } else {
        Ensure(streams.Packed, StandardStreams::HeldBytes + 1);
        streams.OutputLfText = true;
    }
}

void FindStandardInputForm(DosState::Impl& dos) { dos.Streams.InputFormToFind = true; }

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
