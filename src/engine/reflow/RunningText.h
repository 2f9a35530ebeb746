#pragma once
// The reflow's way through running text, beside the byte-by-byte definition in
// Reformatter.cpp: which scan it takes, and the copy of printable text the gatherings use.

#include <cstdint>

#include "engine/reflow/ScanPaths.h"

class Reformatter;

// Running text line after line, gathered straight into the filter's OutBuf, for as long as
// its bytes are printable, dropped or a CR and both buffers have room for a whole line; then
// the pending line is left in LineBuf for the byte-by-byte gathering. One copy of the way is
// built for each scan, each inlined into code built for that scan's instructions, and the
// filter's Path chooses among them.
class RunningText {
public:
    // Takes the input from pos on, and moves pos to where it was taken to.
    static void TakeLines(Reformatter& filter, uint32_t& pos);
};

// The one copy of printable text, for the reflow of bytes and of UTF-8 text alike: copies
// the bytes of 32..127 at from to to, up to limit (at most blockLeft, the bytes the block
// holds from from on), and returns their number; blankEnd becomes the end of the last
// blank among them when there is one. Eight bytes at a time while eight of the block
// remain, each word stored whole (the pending line has room behind it for that); the rest
// a byte at a time.
uint32_t CopyPrintableRun(const uint8_t* from, uint8_t* to, uint32_t limit, uint32_t blockLeft,
                          uint32_t& blankEnd);
