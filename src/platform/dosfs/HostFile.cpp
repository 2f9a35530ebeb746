// Reading through the chunks, and what every transfer shares: the buffers, the position,
// the file's identity. Writing is in HostFileWrite.cpp.
#include "platform/dosfs/HostFile.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/dosfs/FoundForm.h"

namespace {

constexpr off_t ReadChunkOffsetBytes = static_cast<off_t>(HostFile::ReadChunkBytes);

// The read chunk's boundary after position (a position on a boundary starts the next one).
off_t NextReadBoundary(off_t position) {
    return position - position % ReadChunkOffsetBytes + ReadChunkOffsetBytes;
}

}  // namespace

HostFile::~HostFile() {
    Worker.Stop();
    Release();
}

bool HostFile::EnsureBuffers() {
    if (Buffers != nullptr) return true;
    // Mapped apart from the heap, so the pages go back to the host when the file closes.
    void* mapped =
        ::mmap(nullptr, 2 * ChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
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

// Makes Current hold the file's bytes from start up to the next boundary. The read is the
// program's own: from the page cache it is a copy a thread would not make cheaper, and the
// hand-over to one and back costs more processor time than it saves in waiting.
void HostFile::LoadChunk(int fd, off_t start) {
    const auto sizeBytes = static_cast<std::size_t>(NextReadBoundary(start) - start);
    const HostOutcome now = RunTransfer({fd, Chunk(Current), sizeBytes, start, false});
    ChunkFill = now.DoneBytes;
    ChunkError = now.Error;
    ChunkStart = start;
}

void HostFile::DropReadChunk() {
    if (State != Mode::Reading) return;
    ChunkStart = -1;
    ChunkFill = 0;
    ChunkError = 0;
    State = Mode::Idle;
}

// The window is read at the position without moving it. Its bytes go into the caller's
// block when that takes the whole window, as the program's usual buffers do: in the DOS
// form they are then the read itself. Otherwise they go into the chunk, from which the
// LF-only form's reads take them; the DOS form's reads go to the host again, as ever.
// Only a regular file has bytes to look at ahead: anything else stays in the DOS form.
DosError HostFile::FindForm(int fd, char* block, uint16_t count, uint16_t& bytesRead) {
    FormToFind = false;
    const bool inBlock = count == FormWindowBytes;
    if (!Regular) return DosError::None;
    if (!inBlock && !EnsureBuffers()) return DosError::ReadFault;
    char* const into = inBlock ? block : Chunk(Current);
    const HostOutcome found = RunTransfer({fd, into, FormWindowBytes, Position, false});
    LfText = FoundLfOnly(into, found.DoneBytes);
    if (found.Error != 0) return DosError::ReadFault;
    if (!inBlock) {
        State = Mode::Reading;
        ChunkStart = Position;
        ChunkFill = found.DoneBytes;
        ChunkError = 0;
    } else if (!LfText) {
        bytesRead = static_cast<uint16_t>(found.DoneBytes);
        Position += static_cast<off_t>(found.DoneBytes);
    }
    return DosError::None;
}

DosError HostFile::Read(int fd, char* bytes, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    Flush(fd);
    if (FormToFind) {
        const DosError error = FindForm(fd, bytes, count, bytesRead);
        if (error != DosError::None || bytesRead > 0) return error;
    }
    // The form's conversion is made in the copy out of a chunk; the DOS form needs none.
    if (!LfText) return Direct(fd, bytes, count, false, bytesRead);
    if (!Chunked()) return DosError::ReadFault;
    State = Mode::Reading;
    // An LF owed from the last block comes first.
    std::size_t total = SpreadLfText(nullptr, 0, bytes, count, Reading).Given;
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
        // The one copy of a read, from the chunk into the program's block.
        const char* from = Chunk(Current) + (Position - ChunkStart);
        const LfCopy copied = SpreadLfText(from, static_cast<std::size_t>(end - Position), bytes + total,
                                           count - total, Reading);
        total += copied.Given;
        Position += static_cast<off_t>(copied.Taken);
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
    // What is gathered lands where it belongs before the position moves; the chunk read is
    // still the file's and stays.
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
    DropReadChunk();
    const DosError held = PutHeldCr(fd);
    Flush(fd);
    const DosError result = Failed || held != DosError::None ? DosError::WriteFault : DosError::None;
    Worker.Stop();
    Release();
    Current = 0;
    State = Mode::Idle;
    Position = 0;
    ChunkStart = -1;
    ChunkFill = 0;
    ChunkError = 0;
    GatherStart = 0;
    GatherFill = 0;
    Failed = false;
    FailedFull = false;
    LfText = false;
    FormToFind = false;
    NoWorker = false;
    Reading = {};
    Writing = {};
    Identified = false;
    Regular = false;
    return result;
}
