#pragma once
// Where the refill's lines go: the block's output as far as it has room, and behind it a
// spill that holds the rest of what one step put out until the next call takes it.

#include <array>
#include <cstdint>

#include "common/LineEnds.h"

class LineOutput {
public:
    // The most bytes a fill's line holds: 255 columns of text behind its lead, and what
    // zero-width characters add to them.
    static constexpr uint32_t LineCapacity = 4096;
    // What one step may put out before the caller drains: a line of the line
    // fill's, then the lead and the word moved behind it, each at most a line's bytes.
    static constexpr uint32_t SpillCapacity = 3 * LineCapacity;

    // Where finished lines go in this pass: the block's output and its count.
    void Bind(uint8_t* out, uint16_t* outCount, uint16_t outSize) {
        Out = out;
        OutCount = outCount;
        OutSize = outSize;
    }
    void Reset() { SpillBytes = SpillPos = 0; }
    // Moves what the spill holds into the output; true when nothing is left.
    bool Drain() { return SpillPos == SpillBytes || DrainSpill(); }
    // Bytes wait for room in the output: no more may be put until the caller has drained
    // them.
    bool Blocked() const { return SpillPos < SpillBytes; }

    // To the output, behind what the spill holds; the rest of what it has no room for
    // waits in the spill. At most SpillCapacity bytes between two drains.
    void Put(const uint8_t* bytes, uint32_t count, bool lineEnd);
    // A line of its own (an empty line's prefix, a kept line's end), ended by CR LF.
    void EmitLine(const uint8_t* bytes, uint32_t count) { Put(bytes, count, true); }
    // Bytes of a line kept as it is, written as they come, as far as the output and the
    // spill take them. Returns how many were taken; none while Blocked().
    uint32_t EmitRun(const uint8_t* bytes, uint32_t count);
    // As much of count bytes as the output has room for, with nothing in the spill;
    // returns how many went.
    uint32_t PutSome(const uint8_t* bytes, uint32_t count);

    // The output's own bytes, for a fill that writes whole lines into it itself.
    uint8_t* At() const { return Out + *OutCount; }
    uint32_t FreeBytes() const { return static_cast<uint32_t>(OutSize - *OutCount); }
    void Advance(uint32_t count) { *OutCount = static_cast<uint16_t>(*OutCount + count); }

private:
    bool DrainSpill();

    uint8_t* Out = nullptr;
    uint16_t* OutCount = nullptr;
    uint16_t OutSize = 0;
    std::array<uint8_t, SpillCapacity> Spill;
    uint32_t SpillBytes = 0;
    uint32_t SpillPos = 0;
};
