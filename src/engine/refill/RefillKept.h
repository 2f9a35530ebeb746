#pragma once
// Lines the refill keeps as they are, byte for byte but for what the mode drops: a fence and
// the code up to the fence that closes it, a table row, a rule, a mail's signature and what
// follows it, and the first and last lines of a block comment. Each is told from the line's
// start, behind its quote marks and leading blanks, before the line's head is read; a line
// whose end the block does not hold waits for the next block, which begins with it, and a
// line longer than a block is told from the block.

#include <cstdint>

#include "engine/refill/LineFills.h"
#include "engine/refill/RefillScan.h"

class RefillKept {
public:
    // What a line's start shows: it is kept as it is, it is refilled, or the block ends
    // before that can be told.
    enum class LineClass : uint8_t { Refilled = 0, Kept = 1, Wait = 2 };
    // What a kept line's next bytes leave: go on, wait for the next block, drain the output
    // first, or the line has ended.
    enum class CopyResult : uint8_t { Taken = 0, Wait = 1, Full = 2, Ended = 3 };

    // The class of the line that begins at start, which also moves in and out of fences,
    // block comments and the signature.
    LineClass ClassifyLine(const RefillScan& scan, uint32_t start);
    // The kept line's next bytes from pos on to the fill, as far as the output has room.
    CopyResult CopyNext(const RefillScan& scan, LineFills& fill, uint32_t& pos);
    // A kept line begins: nothing of it is put out yet.
    void LineBegins() { PutAny = false; }
    // The kept line being copied has put out a character: at the input's end it ends.
    bool AnyPut() const { return PutAny; }
    // Inside a block comment a '*' and a blank are a comment mark, not a list mark.
    bool InBlockComment() const { return InComment; }
    // Outside a fence, a block comment and a signature, no line is kept unless its start
    // says so.
    bool Outside() const { return !InFence && !InSignature && !InComment; }

private:
    // Inside a fence, a line of at least as many of its character closes it.
    LineClass InsideFence(const RefillScan& scan, uint32_t at, int c);
    // Outside a fence, a signature and a block comment: a fence, a table row, a rule, a
    // comment banner or a block comment's start, told from the line's first passed c at at.
    LineClass ClassifyText(const RefillScan& scan, uint32_t at, int c, bool quoted);
    // A block comment's start at at, a '/' behind which a '*' may come.
    LineClass CommentStart(const RefillScan& scan, uint32_t at);
    // PeekChar for the line being classified: the block's end ends a line that begins the
    // block, which no later block shows more of.
    int Next(const RefillScan& scan, uint32_t& pos) const;
    // How many of mark stand in a row from pos, which moves past them; -1 to wait for the
    // next block.
    int RunOf(const RefillScan& scan, uint32_t& pos, int mark) const;
    // The line from pos is "-- " and nothing else.
    LineClass IsSignature(const RefillScan& scan, uint32_t pos) const;
    // The rest of the line from pos is blanks and mark alone, three of it or more.
    LineClass RuleRest(const RefillScan& scan, uint32_t pos, int mark) const;
    // A comment mark at pos and a rule behind it: a banner, kept as it is.
    LineClass CommentBanner(const RefillScan& scan, uint32_t pos, int mark) const;
    // Whether the rest of the line from pos holds "*/"; Wait for the next block.
    LineClass HoldsCommentEnd(const RefillScan& scan, uint32_t pos, bool& holds) const;

    bool InComment = false;
    // Where the line being classified begins.
    uint32_t ClassStart = 0;
    // Lines kept as they are: inside a fence up to one of at least as many of the same
    // character, and every line from a signature on.
    bool InFence = false;
    uint8_t FenceChar = 0;
    uint32_t FenceBytes = 0;
    bool InSignature = false;
    bool PutAny = false;
};
