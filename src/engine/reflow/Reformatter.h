#pragma once
// The paragraph reformatter: every CR ends a paragraph; lines are rebuilt to a chosen
// length, broken after the last blank that fits, and every paragraph after the first is
// indented.

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include "common/LineEnds.h"
#include "common/PString.h"
#include "engine/BlockFilter.h"
#include "engine/LineLimits.h"
#include "engine/reflow/RunningText.h"
#include "engine/reflow/Utf8Reflow.h"

// The pending text of the output line being built. A length byte cannot count it: at a
// line length of 255 a paragraph's last line is 254 characters, its CR and the LF added
// behind it, 256 bytes in all.
struct PendingLine {
    static constexpr uint16_t Capacity = 256;
    // In UTF-8 text a character takes up to four bytes, and zero-width characters take no
    // column at all: a line's bytes are bounded by this, and a zero-width character that
    // would pass it begins the next line.
    static constexpr uint16_t Utf8Capacity = 4096;
    // The gathering copies text into and out of it in copy units of 16 bytes, which may
    // reach behind the line's end; those bytes are never counted.
    static constexpr uint16_t StoreSlack = 16;

    std::array<uint8_t, Utf8Capacity + StoreSlack> Chars{};
    uint16_t Length = 0;
    // In UTF-8 text, the display columns the bytes take (otherwise every byte is one).
    uint16_t Columns = 0;

    std::string_view View() const { return {reinterpret_cast<const char*>(Chars.data()), Length}; }
};

class Reformatter : public BlockFilter {
public:
    void Init();
    void ProcessBlock() override;
    bool FlushPending() override;
    // The reflow fields set up for a line length and an indent, as the end of Init does:
    // for text of single bytes, or UTF-8 text counted in display columns.
    void SetupReflow(int16_t lineLength, uint16_t indentSize, bool utf8 = false);

    int16_t LineLength = 0;
    int16_t WrapLength = 0;
    std::bitset<256> DropSet;
    PendingLine LineBuf;
    uint16_t BreakPos = 0;
    PString<10> IndentStr;
    PString<2> LineEnd;
    bool LineReady = false;
    // With LineReady: the ready line is a paragraph's last line, its CR and LF already in
    // LineBuf, to be written without LineEnd and followed by the indent.
    bool ParagraphReady = false;
    // LineBuf starts with the indent that the last CR put there; only what follows it came
    // from the input.
    bool IndentPending = false;
    // The scan the way through running text is built on: the widest this processor has.
    ScanPath Path = BestScanPath();
    // UTF-8 text: each character passes whole and every length counted in display columns
    // (Utf8Reflow). BreakColumns are the columns before BreakPos; LineFull tells that
    // the line's columns are used up, and only zero-width characters may still join it
    // before it is written.
    bool Utf8 = false;
    uint16_t BreakColumns = 0;
    bool LineFull = false;

private:
    friend class Utf8Reflow;

    // How the gathering treats each byte under the drop set in force.
    static ByteKinds ByteKindsOf(const std::bitset<256>& dropSet);
    static bool PrintablePasses(const ByteKinds& kinds);

    // The pending line byte by byte, from pos on, until it is ready to be written.
    void GatherLine(uint32_t& pos, const ByteKinds& kinds, bool printablePasses);
    bool WriteReadyLine();
    bool HoldsInputText() const;
};
