#pragma once
// The refill's output lines: text fed a run at a time is laid out greedily in display
// columns behind each line's lead, and every finished line is written to the block's output
// as far as it has room, the rest held until the next call. A word is never cut: one wider
// than the columns left on an empty line stands alone on its line, past the line length (a
// URL stays whole). The one break inside a run without blanks falls between two characters
// of two columns each, as East Asian text without blanks has them.

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/Blank.h"
#include "engine/LineLimits.h"
#include "engine/refill/LineOutput.h"
#include "engine/reflow/ScanPaths.h"

// The longest lead a line can begin with: a quote prefix of up to 255 bytes, the indent
// of up to 10 blanks and up to 255 blanks of the paragraph's own.
inline constexpr uint32_t MaxPrefixBytes = 255;
inline constexpr uint32_t MaxLeadBlanks = 255;
inline constexpr uint32_t MaxLeadBytes = MaxPrefixBytes + MaxIndentSize + MaxLeadBlanks;

class LineFill {
public:
    // The line being built: its lead, at most 255 columns of text and what zero-width
    // characters add to them.
    static constexpr uint32_t PendCapacity = LineOutput::LineCapacity;
    // What goes on the line without a look at the limit below: a run of ASCII up to the line
    // length (255 bytes at most), and the blanks that join two input lines, with bytes to
    // spare.
    static constexpr uint32_t UncheckedBytes = MaxWrapLength + 5;
    // A character goes on the line only while its bytes stay below this, so that a whole
    // line of ASCII text always has room behind them. Past it a line with a place to break
    // ends there, even before a zero-width character; a word alone on its line goes out in
    // part, its last character held back.
    static constexpr uint32_t PendLimit = PendCapacity - UncheckedBytes;
    static_assert(LineOutput::SpillCapacity >= 3 * PendCapacity);

    // The scan of words and breaks in ASCII text: the widest this processor has unless
    // the refill chooses another.
    void ChooseScan(ScanPath path) { Path = path; }
    void Setup(int16_t lineLength, bool utf8);
    // Where finished lines go in this pass: the block's output and its count.
    void Bind(uint8_t* out, uint16_t* outCount, uint16_t outSize) { Output.Bind(out, outCount, outSize); }
    // Moves what a line left over into the output; true when nothing is left.
    bool Drain() { return Output.Drain(); }
    // Bytes wait for room in the output: no more may be fed or written until the caller
    // has drained them.
    bool Blocked() const { return Output.Blocked(); }

    // A paragraph's first line begins with its lead: the prefix (quote marks and blanks,
    // one column a byte), then blanks.
    void StartParagraph(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks);
    // The lead of the paragraph's lines after the first, in the same terms.
    void SetContinuation(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks);
    // A lead written out: the prefix, then the blanks; returns its bytes.
    static uint32_t WriteLead(uint8_t* to, const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks);
    // Lays out count bytes of text: blanks and passed characters, never a cut sequence. Returns
    // how many were taken; fewer only once Blocked().
    uint32_t Feed(const uint8_t* text, uint32_t count);
    // The same for text known to hold bytes of 32 to 127 alone.
    uint32_t FeedAscii(const uint8_t* text, uint32_t count) {
        return Blocked() ? 0 : FeedAsciiRun(text, count);
    }
    // The input line ended: the word ends and the blanks behind it are dropped.
    void EndInputLine() {
        if (InWord) {
            WordEnd = Bytes;
            WordEndCols = Cols;
            InWord = false;
        } else if (WordEnd != 0) {
            Bytes = WordEnd;
            Cols = WordEndCols;
        } else {
            Bytes = Cols = LeadBytes;
        }
    }
    // The blanks (one, or two behind a sentence's end) that join the next line's text to
    // the word before it. A blank past the line's end is dropped.
    void JoinBlanks(uint32_t count) {
        if (InWord) {
            WordEnd = Bytes;
            WordEndCols = Cols;
            InWord = false;
        }
        PrevWide = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (Cols < LineLength) {
                Pend[Bytes++] = Blank;
                ++Cols;
            } else {
                Cols = std::max(Cols, LineLength + 1);
            }
        }
    }
    // The text fed so far (a list item's mark and the blanks behind it) leaves no place to
    // break before the word that comes next, unless the mark itself filled the line.
    void GlueNextWord() {
        if (Bytes > LeadBytes && Pend[Bytes - 1] == Blank) WordEnd = WordEndCols = 0;
    }
    // The paragraph ended: its last line goes out.
    void FinishLine();
    // A line of its own (an empty line's prefix), ended by CR LF.
    void EmitLine(const uint8_t* bytes, uint32_t count) { Output.EmitLine(bytes, count); }
    // Bytes of a line kept as it is, written as they come, as far as the output and the
    // spill take them; the line's end is an EmitLine of nothing. Returns how many were
    // taken; none while Blocked().
    uint32_t EmitRun(const uint8_t* bytes, uint32_t count) { return Output.EmitRun(bytes, count); }

private:
    void StartLine(const uint8_t* lead, uint32_t leadBytes);
    uint32_t FeedAsciiRun(const uint8_t* text, uint32_t count);
    // FeedAsciiRun and the two it calls on one scan: FeedAsciiKernel builds each scan's copy.
    template <class Scan>
    uint32_t FeedAsciiRunOn(const uint8_t* text, uint32_t count);
    template <class Scan>
    bool FastLines(const uint8_t* text, uint32_t& pos, uint32_t count);
    template <class Scan>
    void AppendRun(const uint8_t* text, uint32_t count);
    struct FeedAsciiKernel;
    uint32_t FeedUtf8(const uint8_t* text, uint32_t count);
    void AppendChar(const uint8_t* bytes, uint32_t count, uint32_t columns);
    // The line's one word past the line's end: its bytes up to the next blank.
    uint32_t AppendPastTheLine(const uint8_t* text, uint32_t count);
    void BlankPastTheLine();
    // A place to break inside a word: between two wide characters.
    void NoteBreak() {
        WordEnd = WordStart = Bytes;
        WordEndCols = WordStartCols = Cols;
    }
    // The next character does not fit on a line that has a place to break: the line ends
    // there, and the word begun moves to the next line, whatever its width.
    void Overflow();
    // The line's one word fills the line's bytes: all but its last character go out.
    void PutPart();
    bool LineHasText() const { return Bytes > LeadBytes || PartOut; }
    // One step puts out at most a line and a moved word before the callers stop at
    // Blocked(), which the spill has room for.
    void Put(const uint8_t* bytes, uint32_t count, bool lineEnd) { Output.Put(bytes, count, lineEnd); }

    uint32_t LineLength = 75;
    bool Utf8Text = false;
    LineOutput Output;

    // Never read before written; left out of the object's initialisation, so that a static
    // object's pages are only taken when used.
    std::array<uint8_t, PendCapacity> Pend;
    uint32_t Bytes = 0;
    uint32_t Cols = 0;
    uint32_t LeadBytes = 0;
    // Where the line may break, behind its last whole word or run of wide characters
    // between two breaks (0: nowhere yet), and where the one being built begins.
    uint32_t WordEnd = 0;
    uint32_t WordEndCols = 0;
    uint32_t WordStart = 0;
    uint32_t WordStartCols = 0;
    bool InWord = false;
    // The last character that takes columns took two: a wide one may break from it.
    bool PrevWide = false;
    uint32_t LastCharBytes = 1;
    // The line's start went out already, and Pend holds its rest.
    bool PartOut = false;

    std::array<uint8_t, MaxLeadBytes> ContLead{};
    uint32_t ContLeadBytes = 0;

    // A word on its way to the next line.
    std::array<uint8_t, PendCapacity> Move;
    ScanPath Path = BestScanPath();
};
