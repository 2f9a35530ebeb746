#pragma once
// The block filter: two equal buffers, the pair of file names and the streaming loop that
// reads the input block by block, hands each block to ProcessBlock and writes the result.

#include <cstdint>

#include "common/SixteenBits.h"
#include "dialogs/FileSelection.h"

// Each buffer must take the longest run ProcessBlock writes in one pass (a pending line of
// 256 bytes) and the two-byte line end, and the test of the free bytes for it is strict; a smaller
// buffer could end a pass with nothing taken, and the loop would never advance.
inline constexpr uint16_t MinBufSizeBytes = 259;
inline constexpr uint16_t MaxBufSizeBytes = MaxWord;

// Where the streaming loop's blocks come from and where what it writes goes: the run's two
// files, or memory.
class BlockStream {
public:
    virtual ~BlockStream() = default;
    // Up to count bytes into block, their number in bytesRead; fewer than count is the
    // input's end. False stops the loop before the block is processed (a failed read, or
    // input the stream will not give).
    virtual bool Read(uint8_t* block, uint16_t count, uint16_t& bytesRead) = 0;
    // What one pass wrote, possibly nothing; false stops the loop (a failed write, or all
    // that is wanted seen).
    virtual bool Write(const uint8_t* bytes, uint16_t count) = 0;
};

class BlockFilter {
public:
    virtual ~BlockFilter() = default;

    // The buffers, then the names from the user (or the command line).
    void Init();
    // Only the two buffers, half the largest free block each; false, with Status set, when
    // the heap cannot give them.
    bool TakeBuffers();
    // The loop over the run's files.
    void Run();
    // The loop over any stream: each block handed to ProcessBlock behind the tail the last
    // pass left, and once the input is used up, FlushPending until it is done.
    void Stream(BlockStream& stream);
    virtual void ProcessBlock() = 0;
    // Called by the loop once the input is used up, with OutCount 0: places in OutBuf what the
    // filter still holds, never past BufSize, and returns true while something is left
    // for a further call. A filter that holds nothing between blocks keeps this default.
    virtual bool FlushPending() { return false; }
    // Closes both files and gives the buffers back. The one object of the program is static
    // and never released, so there is no storage of its own to give back.
    void Done();
    // Both buffers were granted by Init; without them nothing may be run or freed.
    bool HasBuffers() const { return InBuf != nullptr && OutBuf != nullptr; }

    uint8_t* InBuf = nullptr;
    uint8_t* OutBuf = nullptr;
    uint16_t InPos = 0;
    uint16_t OutCount = 0;
    uint16_t BufSize = 0;
    uint16_t ReadSize = 0;
    uint16_t BytesRead = 0;
    // The bytes that are not UTF-8 the reflow of UTF-8 text dropped (each on its own, so
    // that the next may begin a character), which the run tells at its end; a C1 control is
    // UTF-8, dropped as the other controls are.
    uint64_t NotUtf8Bytes = 0;
    FileNames Names;
};
