// Writing through the chunks: the program's blocks are gathered up to a chunk boundary,
// and a full chunk is handed to the worker while the next one gathers.
#include "platform/dosfs/HostFile.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "common/LineEnds.h"

namespace {

// The staging of the LF-only form's pack: small enough to stay in the nearest cache.
constexpr std::size_t LfStagedBytes = 16 * 1024;

}  // namespace

void HostFile::Check(const HostOutcome& outcome, off_t start, std::size_t sizeBytes) {
    if (outcome.Error == 0 && outcome.DoneBytes == sizeBytes) return;
    if (Failed) return;  // the first failure is the one reported
    Failed = true;
    FailedFull = outcome.Error == 0;
    FailedEnd = start + static_cast<off_t>(outcome.DoneBytes);
}

void HostFile::TakeWrite() {
    const HostOutcome outcome = Worker.Wait();
    Check(outcome, PendingStart, PendingSize);
}

// The chunk gathered goes to the host, by the worker when there is one. The chunk before
// it is waited for first, so that one write at most is under way.
void HostFile::HandOver(int fd) {
    if (Worker.Busy()) TakeWrite();
    if (!Failed) {
        const HostTransfer transfer{fd, Chunk(Current), GatherFill, GatherStart, true};
        if (!NoWorker && Worker.Start(transfer)) {
            PendingStart = GatherStart;
            PendingSize = GatherFill;
            Current ^= 1;
        } else {
            Check(RunTransfer(transfer), GatherStart, GatherFill);
        }
    }
    GatherStart += static_cast<off_t>(GatherFill);
    GatherFill = 0;
}

void HostFile::Flush(int fd) {
    if (State != Mode::Writing) return;
    if (Worker.Busy()) TakeWrite();
    if (!Failed && GatherFill > 0) {
        Check(RunTransfer({fd, Chunk(Current), GatherFill, GatherStart, true}), GatherStart, GatherFill);
    }
    GatherStart += static_cast<off_t>(GatherFill);
    GatherFill = 0;
    State = Mode::Idle;
}

// The write that learns of a failure places nothing: what was gathered behind the failed
// chunk could not follow the bytes placed, so it is dropped, and the position goes back
// to where those bytes end. A full disk is a short count, as DOS gives it; anything else
// a write fault.
DosError HostFile::ReportFailure() {
    if (Worker.Busy()) Worker.Wait();
    GatherFill = 0;
    State = Mode::Idle;
    Position = FailedEnd;
    Failed = false;
    return FailedFull ? DosError::None : DosError::WriteFault;
}

// The copy of a write, from the program's block into the chunk gathered: the LF-only form
// packed on the way, through a few KiB on this thread's stack. Packed straight into the
// chunk, its stores land on lines the writer's thread last read, and each waits for the
// line to come back from that processor's cache: three times as long as the pack itself.
// The plain copy of the staged bytes moves whole lines and does not wait.
LfCopy HostFile::CopyIn(const char* from, std::size_t size, char* to, std::size_t room) {
    if (LfText) {
        std::array<char, LfStagedBytes> staged;
        const LfCopy packed = PackLfText(from, size, staged.data(), std::min(room, staged.size()), Writing);
        std::memcpy(to, staged.data(), packed.Given);
        return packed;
    }
    const std::size_t n = std::min(size, room);
    std::memcpy(to, from, n);
    return {n, n};
}

DosError HostFile::Write(int fd, const char* bytes, uint16_t count, uint16_t& bytesWritten) {
    bytesWritten = 0;
    DropReadChunk();
    // A chunk handed over that is done is taken now, so that its failure is given here;
    // one still under way is waited for when the next chunk is handed over.
    if (State == Mode::Writing && Worker.Busy() && Worker.Finished()) TakeWrite();
    if (Failed) return ReportFailure();
    if (!Chunked()) {
        return LfText ? DosError::WriteFault
                      : Direct(fd, const_cast<char*>(bytes), count, true, bytesWritten);
    }
    if (State != Mode::Writing) {
        State = Mode::Writing;
        GatherStart = Position;
        GatherFill = 0;
    }
    std::size_t total = 0;
    while (total < count) {
        const std::size_t limit =
            ChunkBytes - static_cast<std::size_t>(GatherStart % static_cast<off_t>(ChunkBytes));
        const LfCopy copied =
            CopyIn(bytes + total, count - total, Chunk(Current) + GatherFill, limit - GatherFill);
        GatherFill += copied.Given;
        total += copied.Taken;
        Position += static_cast<off_t>(copied.Given);
        if (GatherFill == limit) {
            HandOver(fd);
            if (Failed) return ReportFailure();
        }
    }
    bytesWritten = count;
    return DosError::None;
}

// A CR that ended the program's last block ends the file: no LF can follow it now. It is
// written as it is, and the handle is closing, so the form is done with.
DosError HostFile::PutHeldCr(int fd) {
    if (!Writing.CrHeld) return DosError::None;
    Writing.CrHeld = false;
    LfText = false;
    const char cr = static_cast<char>(Cr);
    uint16_t placed = 0;
    const DosError error = Write(fd, &cr, 1, placed);
    return error != DosError::None || placed != 1 ? DosError::WriteFault : DosError::None;
}

DosError HostFile::Truncate(int fd) {
    DropReadChunk();
    Flush(fd);
    if (Failed) return ReportFailure();
    if (::ftruncate(fd, Position) != 0) return DosError::WriteFault;
    return DosError::None;
}
