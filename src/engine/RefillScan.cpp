// The refill's way through the input block: where lines end in either text form, runs of
// clean text found a chunk at a time, and each line's head (quote marks, leading blanks
// and what may be a list mark) read byte by byte.

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/Refiller.h"
#include "engine/TextChunks.h"
#include "engine/Utf8Chars.h"

namespace {

constexpr uint8_t Tab = 9;
constexpr uint8_t Quote = '>';
constexpr uint8_t BlankText[1] = {Blank};

#if defined(KELVO_X86_SCANS)
using Scan = TextChunks::Sse2;
#else
using Scan = TextChunks::Portable;
#endif

}  // namespace

int Refiller::LineEndAt(uint32_t pos) const {
    if (!LfOnly) return 1;
    // The file layer hands LF-only text's line ends as CR LF: the LF may lie in the next block.
    if (pos + 1 >= BufSize) return -1;
    return InBuf[pos + 1] == Lf ? 2 : 0;
}

uint32_t Refiller::CleanRun(uint32_t pos, uint32_t end) const {
    // Four chunks a test, where the buffer holds them: a line of text runs on for tens to
    // hundreds of bytes, and one mask of all four tells both whether and where it ends.
    constexpr uint32_t stepBytes = 4 * Scan::ChunkBytes;
    uint32_t at = pos;
    while (at + stepBytes <= BufSize && at < end) {
        const uint8_t* const from = InBuf + at;
        const uint64_t others = uint64_t{Scan::OthersMask(from)} | uint64_t{Scan::OthersMask(from + 16)} << 16 |
                                uint64_t{Scan::OthersMask(from + 32)} << 32 |
                                uint64_t{Scan::OthersMask(from + 48)} << 48;
        if (others != 0) return std::min(at + static_cast<uint32_t>(std::countr_zero(others)), end) - pos;
        at += stepBytes;
    }
    // The block's last bytes one by one.
    at = std::min(at, end);
    while (at < end && InBuf[at] >= Blank && InBuf[at] < 128) ++at;
    return at - pos;
}

bool Refiller::Scan(uint32_t& pos) {
    const uint32_t end = BytesRead;
    while (pos < end) {
        if (Reading == Phase::Head) {
            switch (HeadStep(pos)) {
                case HeadResult::Taken:
                    continue;
                case HeadResult::Wait:
                    return false;
                case HeadResult::Empty:
                    EmptyLineEnds();
                    return true;
                case HeadResult::Complete:
                    LineBegins();
                    return true;
            }
        }
        const uint32_t run = CleanRun(pos, end);
        if (run > 0) {
            const uint32_t taken = BlockTextRun(pos, run);
            pos += taken;
            if (taken < run) return true;
            continue;
        }
        const uint8_t c = InBuf[pos];
        if (c == Cr) {
            const int endBytes = LineEndAt(pos);
            if (endBytes < 0) return false;
            if (endBytes == 0) {
                ++pos;
                continue;
            }
            pos += static_cast<uint32_t>(endBytes);
            InputLineEnds();
            if (pos < end && RunsOnPlainly(InBuf[pos])) {
                // The next line joins as the one before did: no quote, no leading
                // blanks, no mark, only the blank between the two.
                Reading = Phase::Text;
                LineBlanks = 0;
                Fill.JoinBlank();
            }
        } else if (c == Tab) {
            if (TextRun(BlankText, 1) == 0) return true;
            ++pos;
        } else if (c >= 128 && Utf8Text) {
            const Utf8::Char ch = Utf8::NextChar(InBuf + pos, BufSize - pos);
            if (ch.Bytes == 0) return false;  // the character's end comes with the next block
            if (ch.Kept && TextRun(InBuf + pos, ch.Bytes) == 0) return true;
            NotUtf8Bytes += ch.NotUtf8();
            pos += ch.Bytes;
        } else {
            ++pos;  // dropped: the other bytes below 32, and from 128 up unless UTF-8
        }
    }
    return false;
}

bool Refiller::RunsOnPlainly(uint8_t first) const {
    // Only the third line of a paragraph on: the second tells the lead first. A character
    // that can begin no prefix, blank run or list mark leaves the head empty.
    const bool plain = first > Blank && first < 128 && first != Quote && first != '-' && first != '*' &&
                       first != '+' && (first < '0' || first > '9');
    return plain && ParaOpen && ParaLines == 2 && ParaDepth == 0 && PrevBlanks == 0;
}

Refiller::HeadResult Refiller::HeadStep(uint32_t& pos) {
    const uint8_t c = InBuf[pos];
    if (c == Cr) {
        const int endBytes = LineEndAt(pos);
        if (endBytes < 0) return HeadResult::Wait;
        if (endBytes == 0) {
            ++pos;
            return HeadResult::Taken;
        }
        // The bytes of a mark begun are the line's text: it ends as a line with text.
        if (Head.MarkState != Mark::None) return HeadResult::Complete;
        pos += static_cast<uint32_t>(endBytes);
        return HeadResult::Empty;
    }
    if (c >= 128) {
        if (!Utf8Text) {
            ++pos;
            return HeadResult::Taken;
        }
        const Utf8::Char ch = Utf8::NextChar(InBuf + pos, BufSize - pos);
        if (ch.Bytes == 0) return HeadResult::Wait;
        if (ch.Kept) return HeadResult::Complete;
        NotUtf8Bytes += ch.NotUtf8();
        pos += ch.Bytes;
        return HeadResult::Taken;
    }
    if (c < Blank && c != Tab) {
        ++pos;
        return HeadResult::Taken;
    }
    return HeadPrintable(pos, c == Tab ? Blank : c);
}

Refiller::HeadResult Refiller::HeadPrintable(uint32_t& pos, uint8_t c) {
    LineHead& head = Head;
    const auto addText = [&head, &pos](uint8_t byte, Mark next) {
        head.Text[head.TextBytes++] = byte;
        head.MarkState = next;
        head.SeenAny = true;
        ++pos;
        return HeadResult::Taken;
    };
    const bool digit = c >= '0' && c <= '9';
    switch (head.MarkState) {
        case Mark::None:
            if (c == Blank) {
                head.Blanks = std::min<uint32_t>(head.Blanks + 1, 1u << 30);
                head.SeenAny = true;
                ++pos;
                return HeadResult::Taken;
            }
            // Quote marks past the prefix's room are text.
            if (c == Quote && head.PrefixBytes + head.Blanks + 2 <= MaxPrefixBytes) {
                std::memset(head.Prefix.data() + head.PrefixBytes, Blank, head.Blanks);
                head.PrefixBytes += head.Blanks;
                head.Prefix[head.PrefixBytes++] = Quote;
                head.Blanks = 0;
                ++head.Depth;
                head.SeenAny = true;
                ++pos;
                return HeadResult::Taken;
            }
            if (c == '-' || c == '*' || c == '+') return addText(c, Mark::Symbol);
            if (digit) return addText(c, Mark::Digits);
            return HeadResult::Complete;
        case Mark::Digits:
            if (digit && head.TextBytes < MaxMarkDigits) return addText(c, Mark::Digits);
            if (c == '.' || c == ')') return addText(c, Mark::Symbol);
            return HeadResult::Complete;
        case Mark::Symbol:
            if (c == Blank) return addText(c, Mark::Blanks);
            return HeadResult::Complete;
        case Mark::Blanks:
            if (c == Blank && head.TextBytes < head.Text.size()) return addText(c, Mark::Blanks);
            return HeadResult::Complete;
    }
    return HeadResult::Complete;
}
