#include "engine/refill/RefillScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/reflow/ScanPaths.h"
#include "engine/reflow/TextChunks.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

// The search for a clean run's end, as each scan's copy runs it.
struct PrintableBy64Kernel {
    template <class Scan>
    [[gnu::always_inline]] static uint32_t Run(const uint8_t* from, uint32_t readable, uint32_t limit) {
        return TextChunks::PrintableBy64<Scan>(from, readable, limit);
    }
};

// A line's leading blanks are counted up to this and no further: far past the 255 a lead
// shows, and low enough that a tab's stop or the prefix's bytes added to it stay within
// 32 bits, however many blanks a line begins with.
constexpr uint32_t MaxCountedBlanks = uint32_t{1} << 30;

}  // namespace

uint32_t RefillScan::CleanRun(uint32_t pos, uint32_t end) const {
    // Every line's end is looked at here once its text is taken: no run there.
    if (pos < end && (In[pos] < Blank || In[pos] >= 128)) return 0;
    // 64 bytes at a time where the buffer holds them, the block's last bytes one by one.
    uint32_t at = std::min(pos + RunOnScan<PrintableBy64Kernel>(Path, In + pos, Size - pos, end - pos), end);
    while (at < end && In[at] >= Blank && In[at] < 128) ++at;
    return at - pos;
}

int RefillScan::PeekChar(uint32_t& pos, bool count) const {
    while (pos < Bytes) {
        const uint8_t c = In[pos];
        if (c == Cr) {
            const int endBytes = LineEndAt(pos);
            if (endBytes < 0) return BlockEndChar;
            if (endBytes > 0) return LineEndChar;
            ++pos;  // a CR of LF-only text's own
        } else if (c >= 128) {
            if (!Utf8Text) {
                ++pos;
                continue;
            }
            const Utf8::Char ch = NextChar(pos);
            if (ch.Bytes == 0) return BlockEndChar;
            if (ch.Passed) return c;
            if (count) CountPassed(ch);
            pos += ch.Bytes;
        } else if (c < Blank && c != Tab) {
            ++pos;
        } else {
            return c;
        }
    }
    // The input's last block holds the rest of it: its end ends the line.
    return Bytes < Size ? LineEndChar : BlockEndChar;
}

bool RefillScan::PassDropped(uint32_t& pos) const {
    // What the mode drops is nothing of the line, which is told from its first passed byte.
    return PeekChar(pos, true) != BlockEndChar && pos < Bytes;
}

void RefillScan::SkipChar(uint32_t& pos) const { pos += In[pos] < 128 ? 1 : NextChar(pos).Bytes; }

RefillScan::HeadResult RefillScan::HeadByte(LineHead& head, uint32_t& pos, bool inBlockComment) const {
    const uint8_t c = In[pos];
    if (c == Cr) {
        const int endBytes = LineEndAt(pos);
        if (endBytes < 0) return HeadResult::Wait;
        if (endBytes == 0) {
            ++pos;
            return HeadResult::Taken;
        }
        CommentMarkEndsLine(head);
        // The bytes of a mark begun are the line's text: it ends as a line with text.
        if (head.State != HeadState::None) return HeadResult::Complete;
        pos += static_cast<uint32_t>(endBytes);
        return HeadResult::Empty;
    }
    if (c >= 128) {
        if (!Utf8Text) {
            ++pos;
            return HeadResult::Taken;
        }
        const Utf8::Char ch = NextChar(pos);
        if (ch.Bytes == 0) return HeadResult::Wait;
        if (ch.Passed) return HeadResult::Complete;
        CountPassed(ch);
        pos += ch.Bytes;
        return HeadResult::Taken;
    }
    if (c < Blank && c != Tab) {
        ++pos;
        return HeadResult::Taken;
    }
    return HeadPrintable(head, pos, c, inBlockComment);
}

void RefillScan::TabStop(LineHead& head) {
    // Columns counted from the line's start, which the prefix so far and the blanks fill.
    constexpr uint32_t stop = 8;
    const uint32_t column = head.PrefixBytes + head.Blanks;
    head.Blanks = std::min<uint32_t>(head.Blanks + stop - column % stop, MaxCountedBlanks);
}

bool RefillScan::BeginsCommentMark(const LineHead& head, uint8_t c, bool inBlockComment) {
    // A line has one prefix: behind quote marks, or behind a comment mark, a mark is text.
    if (head.Depth != 0 || head.Comment) return false;
    // A single '-' is read as a list mark first; the second makes it a comment mark.
    if (head.State == HeadState::Symbol) return c == '-' && head.TextBytes == 1 && head.Text[0] == '-';
    return c != '-' && IsCommentMark(c, inBlockComment);
}

bool RefillScan::CommentMarkComplete(const LineHead& head) {
    return head.TextBytes >= LeastCommentMark(head.Text[0]);
}

void RefillScan::CommentMarkEndsLine(LineHead& head) {
    if (head.State == HeadState::Comment && CommentMarkComplete(head) && TakeCommentPrefix(head))
        head.State = HeadState::None;
}

bool RefillScan::TakeCommentPrefix(LineHead& head) {
    // The blank behind the mark must fit too, as a quote's does.
    if (head.Blanks + head.TextBytes + 2 > MaxPrefixBytes) return false;
    std::memset(head.Prefix.data(), Blank, head.Blanks);
    std::memcpy(head.Prefix.data() + head.Blanks, head.Text.data(), head.TextBytes);
    head.PrefixBytes = head.Blanks + head.TextBytes;
    head.Blanks = head.TextBytes = 0;
    head.Comment = true;
    return true;
}

RefillScan::HeadResult RefillScan::AddHeadText(LineHead& head, uint32_t& pos, uint8_t byte, HeadState next) {
    head.Text[head.TextBytes++] = byte;
    head.State = next;
    head.SeenAny = true;
    ++pos;
    return HeadResult::Taken;
}

RefillScan::HeadResult RefillScan::HeadBeforeMark(LineHead& head, uint32_t& pos, uint8_t c,
                                                  bool inBlockComment) {
    if (c == Blank || c == Tab) {
        // Before the line's text a tab moves to the next stop; behind a comment mark it is
        // one blank, as everywhere in the text.
        if (c == Tab && !head.Comment) {
            TabStop(head);
        } else {
            head.Blanks = std::min<uint32_t>(head.Blanks + 1, MaxCountedBlanks);
        }
        head.SeenAny = true;
        ++pos;
        return HeadResult::Taken;
    }
    // Quote marks past the prefix's 255 bytes are text.
    if (c == Quote && !head.Comment && head.PrefixBytes + head.Blanks + 2 <= MaxPrefixBytes) {
        std::memset(head.Prefix.data() + head.PrefixBytes, Blank, head.Blanks);
        head.PrefixBytes += head.Blanks;
        head.Prefix[head.PrefixBytes++] = Quote;
        head.Blanks = 0;
        ++head.Depth;
        head.SeenAny = true;
        ++pos;
        return HeadResult::Taken;
    }
    if (BeginsCommentMark(head, c, inBlockComment)) return AddHeadText(head, pos, c, HeadState::Comment);
    if (c == '-' || c == '*' || c == '+') return AddHeadText(head, pos, c, HeadState::Symbol);
    if (c >= '0' && c <= '9') return AddHeadText(head, pos, c, HeadState::Digits);
    return HeadResult::Complete;
}

RefillScan::HeadResult RefillScan::HeadPrintable(LineHead& head, uint32_t& pos, uint8_t c,
                                                 bool inBlockComment) {
    if (head.State == HeadState::None && RefillText::PlainStart(c)) return HeadResult::Complete;
    const bool digit = c >= '0' && c <= '9';
    const bool blank = c == Blank || c == Tab;
    switch (head.State) {
        case HeadState::None:
            return HeadBeforeMark(head, pos, c, inBlockComment);
        case HeadState::Digits:
            if (digit && head.TextBytes < MaxMarkDigits) return AddHeadText(head, pos, c, HeadState::Digits);
            if (c == '.' || c == ')') return AddHeadText(head, pos, c, HeadState::Symbol);
            return HeadResult::Complete;
        case HeadState::Symbol:
            if (blank) return AddHeadText(head, pos, Blank, HeadState::Blanks);
            if (BeginsCommentMark(head, c, inBlockComment))
                return AddHeadText(head, pos, c, HeadState::Comment);
            return HeadResult::Complete;
        case HeadState::Blanks:
            if (blank && head.TextBytes < head.Text.size())
                return AddHeadText(head, pos, Blank, HeadState::Blanks);
            return HeadResult::Complete;
        case HeadState::Comment:
            if (c == head.Text[0] && head.TextBytes < head.Text.size())
                return AddHeadText(head, pos, c, HeadState::Comment);
            // The mark and the blank behind it are the prefix; the blanks after are the
            // line's leading blanks.
            if (blank && CommentMarkComplete(head) && TakeCommentPrefix(head)) {
                head.State = HeadState::None;
                head.Blanks = 1;
                ++pos;
                return HeadResult::Taken;
            }
            return HeadResult::Complete;
    }
    return HeadResult::Complete;
}
