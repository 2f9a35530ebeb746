#pragma once
// The host file under one DOS handle, moved in large blocks. The program reads and writes
// in blocks of at most 65535 bytes (DOS counts a transfer in 16 bits), one byte short of
// 16 pages: asked of the host one by one, nearly every one would start or end inside a
// page, and the page cache pays for partial pages that are written. Here the host sees
// only whole chunks at chunk-aligned file offsets for writes: they are gathered into one
// that goes out when it is full. Reads in the LF-only form are served from a chunk read
// whole; in the DOS form they go straight to the host. A thread of the file's own does the
// host's copy of the last chunk written (the dear part: the page cache takes new pages)
// while the program fills the next one.
//
// What a DOS call answers stays as the direct transfer would give it: counts, the file
// position, the end of the file, read faults. One thing comes later: a host write runs
// after the DOS write that filled its chunk has returned, so its failure (a full disk, a
// fault) is given to a later call on this handle, and that call is the one that fails:
// the first write that finds the host write done, at the latest the write that hands
// over the next chunk (two blocks of 65535 bytes on), or the close.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "platform/dosfs/IoWorker.h"
#include "platform/dosfs/LfText.h"
#include "platform/services/DosTypes.h"

class HostFile {
public:
    // In the host's copy benchmarks 128 KiB blocks at aligned offsets run within a tenth
    // of 1 MiB ones, and the two chunks of each of the two files streaming keep the
    // process within its 2 MiB.
    static constexpr std::size_t ChunkBytes = 128 * 1024;
    // Reads need no chunk of that size: from the page cache a read costs the same by the
    // byte at any offset, so the DOS form is read straight into the program's block, and
    // the LF-only form, which needs its host bytes apart to spread them, through 32 KiB of
    // the chunk only, so that a run touches no more memory for its input than that.
    static constexpr std::size_t ReadChunkBytes = 32 * 1024;

    HostFile() = default;
    // What is still gathered is dropped: the handle's owner flushes it first.
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    // 3Fh. A read shorter than asked is the end of the file; a host failure gives
    // ReadFault with the bytes read before it.
    DosError Read(int fd, char* bytes, uint16_t count, uint16_t& bytesRead);
    // 40h with a count. A full disk places what fits and gives the shorter count.
    DosError Write(int fd, const char* bytes, uint16_t count, uint16_t& bytesWritten);
    // 40h with no count: the file is cut at the position.
    DosError Truncate(int fd);
    // 42h, origin 0, 1 or 2 (start, position, end); the new position, or false when it
    // would fall before the start.
    bool Seek(int fd, uint8_t origin, int64_t distance, uint64_t& position);
    // 3Eh, before the descriptor goes: what is gathered is written (with a CR the LF-only
    // form held), and a failure of any write not yet reported is given here. Leaves the
    // object as new.
    DosError Close(int fd);

    // From now on reads and writes convert the LF-only text form (LfText.h) as they copy
    // between the program's bytes and the chunks; the file's position counts the host's
    // bytes. A CR the last write held is put down at the close.
    void SetLfText() { LfText = true; }
    // The form is found from the file's first bytes at the first read (FoundForm.h); the
    // reads give the file's bytes as the form found takes them, from its first on.
    void FindTextForm() { FormToFind = true; }
    bool FormPending() const { return FormToFind; }
    // The handle's transfers are in the LF-only form, told or found.
    bool LfTextOn() const { return LfText; }
    // Every write is made on the caller's thread, none left under way: the file is
    // written in place, and a run that a signal ends puts its old bytes back over it.
    void Alone() { NoWorker = true; }
    // For a second handle on the same host file: what this one has gathered reaches the
    // host (a failure stays for this handle's next write or close), and the chunk it read
    // is dropped, since the other handle may change it.
    void Flush(int fd);
    void DropReadChunk();
    // Learns which host file fd is, once; true when both handles know and it is the same.
    void Identify(int fd);
    bool SameFile(const HostFile& other) const;

private:
    enum class Mode : uint8_t { Idle, Reading, Writing };

    char* Chunk(int index) const { return Buffers + static_cast<std::size_t>(index) * ChunkBytes; }
    bool EnsureBuffers();
    // True when transfers go through the chunks: a regular file, and the buffers mapped.
    bool Chunked() { return Regular && EnsureBuffers(); }
    // The transfer straight between the program's bytes and the host, at Position for a
    // regular file, at the descriptor's own position for anything else.
    DosError Direct(int fd, char* bytes, uint16_t count, bool isWrite, uint16_t& done);
    void Release();
    void LoadChunk(int fd, off_t start);
    void HandOver(int fd);
    void TakeWrite();
    LfCopy CopyIn(const char* from, std::size_t size, char* to, std::size_t room);
    DosError PutHeldCr(int fd);
    void Check(const HostOutcome& outcome, off_t start, std::size_t sizeBytes);
    DosError ReportFailure();
    DosError FindForm(int fd, char* block, uint16_t count, uint16_t& bytesRead);

    // Two chunks, mapped at the first transfer: a file only read touches one of them.
    char* Buffers = nullptr;
    int Current = 0;  // the chunk read from or gathered into; the worker may have the other
    IoWorker Worker;
    Mode State = Mode::Idle;
    off_t Position = 0;

    // Reading: Current holds the file's bytes from ChunkStart.
    off_t ChunkStart = -1;
    std::size_t ChunkFill = 0;
    int ChunkError = 0;  // the host failure met at the end of the chunk's bytes

    // Writing: Current gathers the bytes from GatherStart, up to the next chunk boundary;
    // the worker may be writing the chunk before, PendingSize bytes from PendingStart.
    off_t GatherStart = 0;
    std::size_t GatherFill = 0;
    off_t PendingStart = 0;
    std::size_t PendingSize = 0;

    // A host write that placed less than its chunk, not yet reported.
    bool Failed = false;
    bool FailedFull = false;  // a full disk rather than a fault
    off_t FailedEnd = 0;      // where the bytes placed end

    bool LfText = false;
    bool FormToFind = false;
    bool NoWorker = false;
    LfReading Reading;
    LfWriting Writing;

    bool Identified = false;
    // Only a regular file is read in chunks or gathered: a device or a pipe has no
    // offsets, and a chunk read of it could wait for bytes the program never asked for.
    bool Regular = false;
    dev_t Device = 0;
    ino_t Inode = 0;
};
