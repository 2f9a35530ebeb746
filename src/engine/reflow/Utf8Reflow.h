#pragma once
// The reflow of UTF-8 text: the same lines as the reflow of bytes, with every length counted
// in display columns. A character passes whole or is dropped whole; a zero-width character
// stays on the line of the character before it, so a line whose columns are used up is
// written only once the next character that takes a column (or a CR) shows that nothing
// more joins it; a character that would pass the line length begins the next line.
// ASCII text comes out byte for byte as the reflow of bytes gives it.

#include <array>
#include <cstdint>

class Reformatter;

// How the reflow's gathering treats a byte: appended, dropped, or appended as a
// paragraph's end.
enum class ByteKind : uint8_t { Passed = 0, Dropped = 1, ParagraphEnd = 2 };
using ByteKinds = std::array<ByteKind, 256>;

// The reflow's fields, worked on for one block of UTF-8 text.
class Utf8Reflow {
public:
    explicit Utf8Reflow(Reformatter& filter) : Filter(filter) {}

    // ProcessBlock for UTF-8 text: a line is ready only once what follows it is known.
    void ProcessBlock(const ByteKinds& kinds);

private:
    // The pending line as the gathering works on it, taken from the filter and put back.
    struct Line {
        uint32_t Length = 0;
        uint32_t Columns = 0;
        uint32_t BreakPos = 0;
        uint32_t BreakColumns = 0;
        bool Full = false;
    };
    // What a character behind the line does: joins it, is dropped, ends the line, or must
    // wait for the next block, which holds the rest of it.
    enum class Took : uint8_t { Joined = 0, Dropped = 1, LineEnds = 2, Cut = 3 };

    void GatherLine(uint32_t& pos, const ByteKinds& kinds);
    // A run of printable ASCII, one column a byte, as far as the line has columns left and
    // bytes free.
    void TakeAscii(Line& line, uint32_t& pos);
    // The character from 128 up at pos.
    Took TakeChar(Line& line, uint32_t& pos);
    // The most bytes a line may hold: as many as OutBuf has free for it and its line end, up
    // to what a line of UTF-8 text may take.
    uint32_t MaxLineBytes() const;
    bool Closes(const Line& line) const;

    Reformatter& Filter;
};
