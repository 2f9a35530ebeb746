// Reading through the chunks, and what every transfer shares: the buffers, the position,
// the file's identity. Writing is in HostFileWrite.cpp.
#include "platform/dosfs/HostFile.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr off_t ChunkOffsetBytes = static_cast<off_t>(HostFile::ChunkBytes);

// The chunk boundary after position (a position on a boundary starts the next chunk).
off_t NextBoundary(off_t position) { return position - position % ChunkOffsetBytes + ChunkOffsetBytes; }

}  // namespace

HostFile::~HostFile() {
    Worker.Stop();
    Release();
}

bool HostFile::EnsureBuffers() {
    if (Buffers != nullptr) return true;
    // Mapped apart from the heap, so the pages go back to the host when the file closes.
    void* mapped = ::mmap(nullptr, 2 * ChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    Buffers = static_cast<char*>(mapped);
    return true;
}

void HostFile::Release() {
    if (Buffers != nullptr) ::munmap(Buffers, 2 * ChunkBytes);
    Buffers = nullptr;
}

void HostFile::Identify(int fd) {
    if (Identified) return;
    struct stat info;
    if (::fstat(fd, &info) != 0) return;
    Identified = true;
    Regular = S_ISREG(info.st_mode);
    Device = info.st_dev;
    Inode = info.st_ino;
}

bool HostFile::SameFile(const HostFile& other) const {
    return Identified && other.Identified && Device == other.Device && Inode == other.Inode;
}

// Makes Current hold the file's bytes from start up to the next boundary: the chunk read
// ahead when it is that one, else read now. A whole chunk starts the read of the next.
void HostFile::LoadChunk(int fd, off_t start) {
    bool loaded = false;
    if (Worker.Busy()) {
        const HostOutcome ahead = Worker.Wait();
        if (AheadStart == start) {
            Current ^= 1;
            ChunkFill = ahead.DoneBytes;
            ChunkError = ahead.Error;
            loaded = true;
        }
    }
    AheadStart = -1;
    if (!loaded) {
        const HostOutcome now = RunTransfer({fd, Chunk(Current), static_cast<std::size_t>(NextBoundary(start) - start), start, false});
        ChunkFill = now.DoneBytes;
        ChunkError = now.Error;
    }
    ChunkStart = start;
    if (ChunkError == 0 && ChunkStart + static_cast<off_t>(ChunkFill) == NextBoundary(start)) ReadAhead(fd);
}

// Without a thread the next chunk is read when it is needed.
void HostFile::ReadAhead(int fd) {
    const off_t next = ChunkStart + static_cast<off_t>(ChunkFill);
    if (Worker.Start({fd, Chunk(Current ^ 1), ChunkBytes, next, false})) AheadStart = next;
}

void HostFile::DropReadAhead() {
    if (State != Mode::Reading) return;
    if (Worker.Busy()) Worker.Wait();
    AheadStart = -1;
    ChunkStart = -1;
    ChunkFill = 0;
    ChunkError = 0;
    State = Mode::Idle;
}

DosError HostFile::Read(int fd, char* bytes, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    Flush(fd);
    if (!Chunked()) return Direct(fd, bytes, count, false, bytesRead);
    State = Mode::Reading;
    std::size_t total = 0;
    while (total < count) {
        const bool held = ChunkStart >= 0 && Position >= ChunkStart &&
                          Position < ChunkStart + static_cast<off_t>(ChunkFill);
        // At the end of the chunk's bytes the host is asked again: the file may have grown.
        if (!held) LoadChunk(fd, Position);
        const off_t end = ChunkStart + static_cast<off_t>(ChunkFill);
        if (Position >= end) {
            if (ChunkError == 0) break;  // the end of the file
            // The fault is given once; the next read asks the host again.
            ChunkStart = -1;
            ChunkError = 0;
            bytesRead = static_cast<uint16_t>(total);
            return DosError::ReadFault;
        }
        const std::size_t n = std::min<std::size_t>(count - total, static_cast<std::size_t>(end - Position));
        std::memcpy(bytes + total, Chunk(Current) + (Position - ChunkStart), n);
        total += n;
        Position += static_cast<off_t>(n);
    }
    bytesRead = static_cast<uint16_t>(total);
    return DosError::None;
}

DosError HostFile::Direct(int fd, char* bytes, uint16_t count, bool isWrite, uint16_t& done) {
    const HostOutcome outcome = RunTransfer({fd, bytes, count, Regular ? Position : -1, isWrite});
    Position += static_cast<off_t>(outcome.DoneBytes);
    done = static_cast<uint16_t>(outcome.DoneBytes);
    if (outcome.Error == 0) return DosError::None;
    return isWrite ? DosError::WriteFault : DosError::ReadFault;
}

bool HostFile::Seek(int fd, uint8_t origin, int64_t distance, uint64_t& position) {
    // What is gathered lands where it belongs before the position moves; what was read
    // ahead is still the file's and stays.
    Flush(fd);
    off_t base = Position;
    if (origin == 0) base = 0;
    if (origin == 2) {
        struct stat info;
        if (::fstat(fd, &info) != 0) return false;
        base = info.st_size;
    }
    if (distance < 0 && -distance > base) return false;
    Position = base + static_cast<off_t>(distance);
    position = static_cast<uint64_t>(Position);
    return true;
}

DosError HostFile::Close(int fd) {
    DropReadAhead();
    Flush(fd);
    const DosError result = Failed ? DosError::WriteFault : DosError::None;
    Worker.Stop();
    Release();
    Current = 0;
    State = Mode::Idle;
    Position = 0;
    ChunkStart = -1;
    ChunkFill = 0;
    ChunkError = 0;
    AheadStart = -1;
    GatherStart = 0;
    GatherFill = 0;
    Failed = false;
    FailedFull = false;
    Identified = false;
    Regular = false;
    return result;
}
