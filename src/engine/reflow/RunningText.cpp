#include "engine/reflow/RunningText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstring>
#include <string_view>

#include "common/Blank.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/TextChunks.h"

namespace {

// The carry is copied in copy units of sixteen bytes; the indent has room for one behind it.
constexpr uint32_t CarryUnitBytes = TextChunks::CopyUnitBytes;
// Dropped bytes with stretches shorter than this between them are taken a byte at a time
// (binary data, words in a code page above 127), for this far before the stretches again.
constexpr uint32_t DenseStretchBytes = 8;
constexpr uint32_t DenseSpanBytes = 256;

// The set the program itself uses: only CR and 32..127 pass.
std::bitset<256> UsualDropSet() {
    std::bitset<256> drop;
    for (int c = 0; c < 256; ++c) drop.set(static_cast<std::size_t>(c), c != Cr && (c < 32 || c >= 128));
    return drop;
}

// Running text line after line, gathered straight into OutBuf, for as long as its bytes
// are printable, dropped or a CR and both buffers have room for a whole line; then the
// pending line is left in LineBuf for the byte-by-byte gathering. One copy of it is built
// for each scan, each inlined into code built for that scan's instructions.
template <class Scan>
class LineTaker {
public:
    [[gnu::always_inline]] LineTaker(Reformatter& filter, uint32_t pos, bool dropsAllOthers)
        : Filter(filter),
          In(filter.InBuf),
          End(filter.BufSize),
          Wrap(static_cast<uint32_t>(filter.WrapLength)),
          Chars(filter.LineBuf.Chars.data()),
          CrEnds(!filter.DropSet.test(Cr)),
          DropsAllOthers(dropsAllOthers),
          Utf8(filter.Utf8),
          // New text is read in the same number of chunks every time, enough for a whole
          // line: a loop that always runs the same length is one the processor predicts.
          Chunks((Wrap + Scan::ChunkBytes - 1) / Scan::ChunkBytes),
          ReadSpan(Chunks * Scan::ChunkBytes),
          OutCount(filter.OutCount),
          Carry(Chars),
          CarryLength(filter.LineBuf.Length),
          CarryBreak(filter.BreakPos),
          IndentPending(filter.IndentPending),
          At(pos) {
        const std::string_view indentText = filter.IndentStr.View();
        std::memcpy(Indent.data(), indentText.data(), indentText.size());
        IndentLength = static_cast<uint32_t>(indentText.size());
    }

    // Returns where the input was taken to.
    [[gnu::always_inline]] uint32_t Run() {
        while (FreeBytesFit()) {
            if (CarryInInput) {
                if (TakeParagraphLines()) continue;
                if (!FreeBytesFit()) break;
            }
            if (!TakeStretches()) break;
        }
        if (Carry != Chars) std::memcpy(Chars, Carry, CarryLength);
        Filter.LineBuf.Length = static_cast<uint16_t>(CarryLength);
        Filter.BreakPos = static_cast<uint16_t>(CarryBreak);
        Filter.IndentPending = IndentPending;
        Filter.OutCount = static_cast<uint16_t>(OutCount);
        return At;
    }

private:
    // The byte that completes a line must not be the block's last (such a line waits for
    // the next call), so each read needs a little more of the block than it takes.
    bool ReadFits(uint32_t from) const { return from + ReadSpan + Scan::ChunkBytes <= End; }
    // Each line is gathered where it is written, behind what OutBuf holds: its free bytes
    // take a whole line and the chunks stored past it.
    bool FreeBytesFit() const { return OutCount + Wrap + ReadSpan <= End; }

    void EndLine(uint8_t* line, uint32_t length) {
        line[length] = Cr;
        line[length + 1] = Lf;
        OutCount += length + LineEndBytes;
    }

    // The next line starts with the indent, behind the LF of a CR LF.
    void StartParagraph() {
        if (Filter.DropSet.test(In[At])) ++At;
        Carry = Indent.data();
        CarryLength = IndentLength;
        IndentPending = true;
    }

    // Lines of one paragraph, one after another: each is the input from where the one
    // before broke, copied and searched in one go, as the rest at its front holds no
    // blank. Returns whether a CR ended the paragraph; otherwise the line goes on
    // stretch by stretch.
    [[gnu::always_inline]] bool TakeParagraphLines() {
        uint32_t start = At - CarryLength;
        CarryInInput = false;
        while (FreeBytesFit() && ReadFits(start)) {
            uint8_t* const line = Filter.OutBuf + OutCount;
            const uint32_t printable = TextChunks::CopyPrintable<Scan>(In + start, line, Chunks);
            if (printable > Wrap || (printable == Wrap && EndsFullLine(In[start + Wrap]))) {
                uint32_t breakPos = TextChunks::LastBlankEnd<Scan>(In + start, Wrap);
                if (breakPos == 0) breakPos = Wrap;
                EndLine(line, breakPos);
                start += breakPos;
                CarryLength = Wrap - breakPos;
                continue;
            }
            if (In[start + printable] == Cr && CrEnds) {
                EndLine(line, printable);
                At = start + printable + 1;
                StartParagraph();
                return true;
            }
            // Any other byte: the stretch by stretch way takes the line again.
            break;
        }
        Carry = In + start;
        At = start + CarryLength;
        return false;
    }

    // The line stretch by stretch: text up to a dropped byte closes up with the text behind
    // it. Returns whether the line was written; if not, it went back to LineBuf.
    [[gnu::always_inline]] bool TakeStretches() {
        uint8_t* const line = Filter.OutBuf + OutCount;
        TextChunks::CopyUnits(line, Carry, CarryLength);
        uint32_t length = CarryLength;
        uint32_t breakPos = CarryBreak;
        CarryBreak = 0;
        while (ReadFits(At)) {
            const uint32_t need = Wrap - length;
            const uint32_t taken =
                std::min(TextChunks::CopyPrintable<Scan>(In + At, line + length, Chunks), need);
            const uint32_t blankEnd = taken == 0 ? 0 : TextChunks::LastBlankEnd<Scan>(In + At, taken);
            if (blankEnd != 0) breakPos = length + blankEnd;
            if (taken == need && EndsFullLine(In[At + taken])) {
                BreakFullLine(line, length, breakPos);
                return true;
            }
            if (taken == need) {
                // A full line that a zero-width character may still join: the gathering of
                // UTF-8 text looks past the bytes behind it.
                length += taken;
                At += taken;
                break;
            }
            const uint8_t stop = In[At + taken];
            length += taken;
            At += taken;
            if (Filter.DropSet.test(stop)) {
                // Dropped (the LF of a CR LF, a tab, a byte from 128 up): the text on
                // either side closes up, and a run of them goes at once.
                ++At;
                if (DropsAllOthers) {
                    At += TextChunks::DroppedRun<Scan>(In + At, End - At);
                    // A short stretch before it: the dropped bytes come thick.
                    if (taken < DenseStretchBytes && TakeDense(line, length, breakPos)) {
                        BreakFullLine(line, length, breakPos);
                        return true;
                    }
                }
                continue;
            }
            if (stop != Cr) break;  // passed although not printable: the gathering takes it
            // The paragraph's last line: its text, its CR and an added LF, with no line
            // end behind it.
            EndLine(line, length);
            ++At;
            StartParagraph();
            return true;
        }
        // What the line holds so far goes back to LineBuf, with its break.
        std::memcpy(Chars, line, length);
        Carry = Chars;
        CarryLength = length;
        CarryBreak = breakPos;
        return false;
    }

    // Where dropped bytes come thick (binary data, words in a code page above 127), a byte
    // at a time: a passed one is stored and counted, a dropped one passed over, with no
    // search for each short stretch between them. Back to the stretches after DenseSpanBytes
    // bytes or at a CR; true when the line is full, with length at the wrap and At
    // past the byte that filled it.
    [[gnu::always_inline]] bool TakeDense(uint8_t* line, uint32_t& length, uint32_t& breakPos) {
        if (End < ReadSpan + Scan::ChunkBytes) return false;
        const uint32_t last = std::min(End - ReadSpan - Scan::ChunkBytes, At + DenseSpanBytes);
        // In locals, and counted without a branch: what a byte is cannot be foretold.
        uint32_t at = At;
        uint32_t len = length;
        uint32_t brk = breakPos;
        if constexpr (requires { Scan::PacksPassed; }) PackChunks(at, last, line, len, brk);
        bool full = false;
        for (; at <= last; ++at) {
            const uint8_t byte = In[at];
            if (byte == Cr) break;
            line[len] = byte;
            len += static_cast<uint32_t>(static_cast<uint8_t>(byte - 32) < 96);
            brk = byte == ' ' ? len : brk;
            if (len == Wrap) {
                full = true;
                ++at;
                break;
            }
        }
        At = at;
        length = len;
        breakPos = brk;
        return full;
    }

    // Whole chunks of the dense bytes where the scan can pack them: the passed bytes of each
    // go to the line at once, and its last blank, if any, is the break. Stops before a
    // chunk with a CR, or one that would fill the line: the byte at a time way takes those.
    [[gnu::always_inline]] void PackChunks(uint32_t& at, uint32_t last, uint8_t* line, uint32_t& len,
                                           uint32_t& brk) {
        constexpr uint32_t chunkBytes = Scan::ChunkBytes;
        for (; at + chunkBytes - 1 <= last; at += chunkBytes) {
            if (Scan::CrMask(In + at) != 0) return;
            const uint32_t passed = ~Scan::OthersMask(In + at) & TextChunks::Below(chunkBytes);
            const uint32_t count = static_cast<uint32_t>(std::popcount(passed));
            if (len + count >= Wrap) return;
            const uint32_t blanks = Scan::BlankMask(In + at);
            if (blanks != 0) {
                const uint32_t lastBlank = 31 - static_cast<uint32_t>(std::countl_zero(blanks));
                brk = len + static_cast<uint32_t>(std::popcount(passed & TextChunks::Below(lastBlank + 1)));
            }
            Scan::PackPassed(In + at, line + len, passed);
            len += count;
        }
    }

    // Whether the byte behind a full line shows that nothing more joins it: always in text of
    // single bytes; in UTF-8 text, where a zero-width character would stay on the line, a
    // printable byte or a CR.
    bool EndsFullLine(uint8_t behind) const {
        return !Utf8 || behind == Cr || (behind >= 32 && behind < 128);
    }

    // A full line, broken after its last blank, or hard without one. What follows the
    // break begins the next line: it lies in the input when it came with the last stretch,
    // otherwise it stays in LineBuf.
    void BreakFullLine(uint8_t* line, uint32_t length, uint32_t breakPos) {
        if (breakPos == 0) breakPos = Wrap;
        const uint32_t restLength = Wrap - breakPos;
        CarryInInput = breakPos >= length;
        if (CarryInInput) {
            Carry = In + At + (breakPos - length);
        } else {
            std::memcpy(Chars, line + breakPos, restLength);
            Carry = Chars;
        }
        EndLine(line, breakPos);
        At += Wrap - length;
        CarryLength = restLength;
        IndentPending = false;
    }

    Reformatter& Filter;
    const uint8_t* const In;
    const uint32_t End;
    const uint32_t Wrap;
    uint8_t* const Chars;
    const bool CrEnds;
    const bool DropsAllOthers;
    const bool Utf8;
    const uint32_t Chunks;
    const uint32_t ReadSpan;
    std::array<uint8_t, CarryUnitBytes> Indent{};
    uint32_t IndentLength = 0;
    uint32_t OutCount;
    // What the next line starts with: the rest of the line before it, which mostly lies
    // in the input just ahead of the new text, the indent, or LineBuf as the call found
    // it. None of it is searched for a break: a break in LineBuf comes with it, the rest
    // of a broken line holds no blank, and the blanks of the indent are no break.
    const uint8_t* Carry;
    uint32_t CarryLength;
    uint32_t CarryBreak;
    bool CarryInInput = false;
    bool IndentPending;
    uint32_t At;
};

// The way through running text as each scan's copy runs it.
struct TakeLinesKernel {
    template <class Scan>
    [[gnu::always_inline]] static uint32_t Run(Reformatter& filter, uint32_t pos, bool dropsAllOthers) {
        return LineTaker<Scan>(filter, pos, dropsAllOthers).Run();
    }
};

}  // namespace

void RunningText::TakeLines(Reformatter& filter, uint32_t& pos) {
    static const std::bitset<256> usualDropSet = UsualDropSet();
    const bool dropsAllOthers = filter.DropSet == usualDropSet;
    pos = RunOnScan<TakeLinesKernel>(filter.Path, filter, pos, dropsAllOthers);
}

uint32_t CopyPrintableRun(const uint8_t* from, uint8_t* to, uint32_t limit, uint32_t blockLeft,
                          uint32_t& blankEnd) {
    using Words = TextChunks::Portable;
    uint32_t taken = 0;
    constexpr uint32_t WordBytes = sizeof(uint64_t);
    while (taken < limit && taken + WordBytes <= blockLeft) {
        const uint64_t word = Words::LoadWord(from + taken);
        std::memcpy(to + taken, from + taken, sizeof word);
        uint64_t stops = ~Words::PrintableBytes(word) & Words::HighBits;
        const uint32_t toLimit = limit - taken;
        if (toLimit < WordBytes) stops |= Words::HighBits << (toLimit * 8);
        const auto stop = static_cast<uint32_t>(std::countr_zero(stops)) / 8;
        const uint64_t before = stop == WordBytes ? ~uint64_t{0} : (uint64_t{1} << (stop * 8)) - 1;
        const uint64_t blanks = Words::BlankBytes(word) & before;
        if (blanks != 0) blankEnd = taken + static_cast<uint32_t>(64 - std::countl_zero(blanks)) / 8;
        taken += stop;
        if (stop < WordBytes) break;
    }
    // The block's last bytes, or the last of the limit, one by one.
    while (taken < limit && from[taken] >= Blank && from[taken] < 128) {
        to[taken] = from[taken];
        ++taken;
        if (from[taken - 1] == Blank) blankEnd = taken;
    }
    return taken;
}
