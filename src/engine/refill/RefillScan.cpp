// The refill's way through the input block: where lines end in either text form, runs of
// clean text found a chunk at a time, and each line's head (quote marks, leading blanks
// and what may be a list mark) read byte by byte.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/refill/Refiller.h"
#include "engine/reflow/ScanPaths.h"
#include "engine/reflow/TextChunks.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

constexpr uint8_t BlankText[1] = {Blank};

// The search for a clean run's end, as each scan's copy runs it.
struct PrintableStepsKernel {
    template <class Scan>
    [[gnu::always_inline]] static uint32_t Run(const uint8_t* from, uint32_t readable, uint32_t limit) {
        return TextChunks::PrintableSteps<Scan>(from, readable, limit);
    }
};

// The printable bytes that begin nothing a line's head reads (a prefix, a blank run, a list
// mark, a comment mark) nor a line kept as it is: a line that begins with one is text from
// its first byte, as most lines of prose are.
constexpr std::array<bool, 128> PlainStarts = [] {
    std::array<bool, 128> plain{};
    for (int c = Blank + 1; c < 127; ++c) plain[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view(">-*+#/;%`~|=_0123456789"))
        plain[static_cast<unsigned char>(c)] = false;
    return plain;
}();

bool PlainStart(uint8_t c) { return c < 128 && PlainStarts[c]; }

// A line's leading blanks are counted up to this and no further: far past the 255 a lead
// shows, and low enough that a tab's stop or the prefix's bytes added to it stay within
// 32 bits, however many blanks a line begins with.
constexpr uint32_t MaxCountedBlanks = uint32_t{1} << 30;

}  // namespace

int Refiller::LineEndAt(uint32_t pos) const {
    if (!LfOnly) return 1;
    // The file layer hands LF-only text's line ends as CR LF: the LF may lie in the next block.
    if (pos + 1 >= BufSize) return -1;
    return InBuf[pos + 1] == Lf ? 2 : 0;
}

uint32_t Refiller::CleanRun(uint32_t pos, uint32_t end) const {
    // Every line's end is looked at here once its text is taken: no run there.
    if (pos < end && (InBuf[pos] < Blank || InBuf[pos] >= 128)) return 0;
    // Whole steps of 64 bytes where the buffer holds them, the block's last bytes one by one.
    uint32_t at =
        std::min(pos + RunOnScan<PrintableStepsKernel>(Path, InBuf + pos, BufSize - pos, end - pos), end);
    while (at < end && InBuf[at] >= Blank && InBuf[at] < 128) ++at;
    return at - pos;
}

bool Refiller::ReadBlock(uint32_t& pos) {
    const uint32_t end = BytesRead;
    while (pos < end) {
        const Flow flow = State.Reading == Phase::Head   ? ReadHead(pos)
                          : State.Reading == Phase::Kept ? FromKeptStep(KeptStep(pos))
                                                         : Flow::Go;
        if (flow != Flow::Go) return flow == Flow::Event;
        if (State.Reading != Phase::Text) continue;
        const uint32_t run = CleanRun(pos, end);
        if (run > 0) {
            const uint32_t taken = BlockTextRun(pos, run);
            if (State.Sentences.Spacing()) State.Sentences.Track(InBuf + pos, taken);
            pos += taken;
            if (taken < run) return true;
            continue;
        }
        const Flow byte = TextByte(pos, end);
        if (byte != Flow::Go) return byte == Flow::Event;
    }
    return false;
}

Refiller::Flow Refiller::FromKeptStep(HeadResult step) {
    if (step == HeadResult::Wait) return Flow::Wait;
    return step == HeadResult::Complete ? Flow::Event : Flow::Go;
}

Refiller::Flow Refiller::ReadHead(uint32_t& pos) {
    if (State.AtLineStart) {
        const Flow start = StartLine(pos);
        if (start != Flow::Go || State.Reading == Phase::Kept) return start;
    }
    switch (HeadStep(pos)) {
        case HeadResult::Taken:
            return Flow::Go;
        case HeadResult::Wait:
            return Flow::Wait;
        case HeadResult::Empty:
            EmptyLineEnds();
            return Flow::Event;
        case HeadResult::Complete:
            LineBegins();
            return Flow::Event;
    }
    return Flow::Go;
}

Refiller::Flow Refiller::StartLine(uint32_t& pos) {
    // Most lines begin with a letter, and an empty line with its end: neither is kept as it
    // is outside a fence, a block comment or a signature. In DOS text the LF of the line end
    // before comes first, and is dropped.
    if (!State.InFence && !State.InSignature && !State.InBlockComment) {
        const uint32_t at = InBuf[pos] == Lf && !LfOnly && pos + 1 < BytesRead ? pos + 1 : pos;
        if (PlainStart(InBuf[at]) || (InBuf[at] == Cr && LineEndAt(at) > 0)) {
            State.AtLineStart = false;
            return Flow::Go;
        }
    }
    if (!PassDropped(pos)) return Flow::Wait;
    switch (ClassifyLine(pos)) {
        case LineClass::Wait:
            return Flow::Wait;
        case LineClass::Kept:
            // A line kept as it is ends the paragraph before it.
            State.AtLineStart = false;
            State.KeptAny = false;
            CloseParagraph();
            State.Reading = Phase::Kept;
            return Flow::Event;
        case LineClass::Refilled:
            State.AtLineStart = false;
            break;
    }
    return Flow::Go;
}

Refiller::Flow Refiller::TextByte(uint32_t& pos, uint32_t end) {
    const uint8_t c = InBuf[pos];
    if (c == Cr) {
        const int endBytes = LineEndAt(pos);
        if (endBytes < 0) return Flow::Wait;
        if (endBytes == 0) {
            ++pos;
            return Flow::Go;
        }
        pos += static_cast<uint32_t>(endBytes);
        TextLineEnds(pos, end);
    } else if (c == Tab) {
        if (TextRun(BlankText, 1) == 0) return Flow::Event;
        if (State.Sentences.Spacing()) State.Sentences.Track(BlankText, 1);
        ++pos;
    } else if (c >= 128 && Utf8Text) {
        const Utf8::Char ch = Utf8::NextChar(InBuf + pos, BufSize - pos);
        if (ch.Bytes == 0) return Flow::Wait;  // the character's end comes with the next block
        if (ch.Kept && TextRun(InBuf + pos, ch.Bytes) == 0) return Flow::Event;
        if (ch.Kept && State.Sentences.Spacing()) State.Sentences.TrackChar(InBuf + pos, ch.Bytes);
        NotUtf8Bytes += ch.NotUtf8();
        pos += ch.Bytes;
    } else {
        ++pos;  // dropped: the other bytes below 32, and from 128 up unless UTF-8
    }
    return Flow::Go;
}

void Refiller::TextLineEnds(uint32_t& pos, uint32_t end) {
    InputLineEnds();
    // DOS text's LF behind the CR is dropped.
    if (pos < end && InBuf[pos] == Lf && !LfOnly) ++pos;
    if (!RunsOnPlainly(pos, end)) return;
    // The next line joins as the one before did: no prefix, no mark, the same leading
    // blanks, only the blanks between the two.
    pos += State.PrevBlanks;
    State.Reading = Phase::Text;
    State.AtLineStart = false;
    State.LineBlanks = State.PrevBlanks;
    State.Sentences.LineBegins();
    Fill.JoinBlanks(State.Sentences.JoinBlanks());
}

bool Refiller::RunsOnPlainly(uint32_t pos, uint32_t end) const {
    // Only the third line of a paragraph on: the second tells the lead first. The blanks of
    // the line before and a character that can begin no prefix, list mark, comment mark or
    // line kept as it is leave the head with those blanks alone. The blanks are looked for
    // only as far as a line's indent commonly goes.
    constexpr uint32_t mostBlanks = 16;
    const RunState& state = State;
    if (!state.ParaOpen || state.ParaLines != 2 || state.ParaDepth != 0 || state.ParaComment ||
        state.InBlockComment || state.PrevBlanks > mostBlanks || pos + state.PrevBlanks >= end) {
        return false;
    }
    for (uint32_t at = pos; at < pos + State.PrevBlanks; ++at) {
        if (InBuf[at] != Blank) return false;
    }
    return PlainStart(InBuf[pos + State.PrevBlanks]);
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
        CommentMarkEndsLine();
        // The bytes of a mark begun are the line's text: it ends as a line with text.
        if (State.Head.MarkState != Mark::None) return HeadResult::Complete;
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
    return HeadPrintable(pos, c);
}

void Refiller::TabStop() {
    // Columns counted from the line's start, which the prefix so far and the blanks fill.
    constexpr uint32_t stop = 8;
    const uint32_t column = State.Head.PrefixBytes + State.Head.Blanks;
    State.Head.Blanks = std::min<uint32_t>(State.Head.Blanks + stop - column % stop, MaxCountedBlanks);
}

bool Refiller::BeginsCommentMark(uint8_t c) const {
    // A line has one prefix: behind quote marks, or behind a comment mark, a mark is text.
    if (State.Head.Depth != 0 || State.Head.Comment) return false;
    // A single '-' is read as a list mark first; the second makes it a comment mark.
    const LineHead& head = State.Head;
    if (head.MarkState == Mark::Symbol) return c == '-' && head.TextBytes == 1 && head.Text[0] == '-';
    return c != '-' && IsCommentMark(c);
}

bool Refiller::CommentMarkComplete() const {
    return State.Head.TextBytes >= LeastCommentMark(State.Head.Text[0]);
}

void Refiller::CommentMarkEndsLine() {
    // A comment mark that ends the line makes an empty comment line.
    LineHead& head = State.Head;
    if (head.MarkState == Mark::Comment && CommentMarkComplete() && TakeCommentPrefix())
        head.MarkState = Mark::None;
}

bool Refiller::TakeCommentPrefix() {
    LineHead& head = State.Head;
    // The blank behind the mark must fit too, as a quote's does.
    if (head.Blanks + head.TextBytes + 2 > MaxPrefixBytes) return false;
    std::memset(head.Prefix.data(), Blank, head.Blanks);
    std::memcpy(head.Prefix.data() + head.Blanks, head.Text.data(), head.TextBytes);
    head.PrefixBytes = head.Blanks + head.TextBytes;
    head.Blanks = head.TextBytes = 0;
    head.Comment = true;
    return true;
}

Refiller::HeadResult Refiller::AddHeadText(uint32_t& pos, uint8_t byte, Mark next) {
    LineHead& head = State.Head;
    head.Text[head.TextBytes++] = byte;
    head.MarkState = next;
    head.SeenAny = true;
    ++pos;
    return HeadResult::Taken;
}

Refiller::HeadResult Refiller::HeadBeforeMark(uint32_t& pos, uint8_t c) {
    LineHead& head = State.Head;
    if (c == Blank || c == Tab) {
        // Before the line's text a tab moves to the next stop; behind a comment mark it is
        // one blank, as everywhere in the text.
        if (c == Tab && !head.Comment) {
            TabStop();
        } else {
            head.Blanks = std::min<uint32_t>(head.Blanks + 1, MaxCountedBlanks);
        }
        head.SeenAny = true;
        ++pos;
        return HeadResult::Taken;
    }
    // Quote marks past the prefix's room are text.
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
    if (BeginsCommentMark(c)) return AddHeadText(pos, c, Mark::Comment);
    if (c == '-' || c == '*' || c == '+') return AddHeadText(pos, c, Mark::Symbol);
    if (c >= '0' && c <= '9') return AddHeadText(pos, c, Mark::Digits);
    return HeadResult::Complete;
}

Refiller::HeadResult Refiller::HeadPrintable(uint32_t& pos, uint8_t c) {
    LineHead& head = State.Head;
    if (head.MarkState == Mark::None && PlainStart(c)) return HeadResult::Complete;
    const bool digit = c >= '0' && c <= '9';
    const bool blank = c == Blank || c == Tab;
    switch (head.MarkState) {
        case Mark::None:
            return HeadBeforeMark(pos, c);
        case Mark::Digits:
            if (digit && head.TextBytes < MaxMarkDigits) return AddHeadText(pos, c, Mark::Digits);
            if (c == '.' || c == ')') return AddHeadText(pos, c, Mark::Symbol);
            return HeadResult::Complete;
        case Mark::Symbol:
            if (blank) return AddHeadText(pos, Blank, Mark::Blanks);
            if (BeginsCommentMark(c)) return AddHeadText(pos, c, Mark::Comment);
            return HeadResult::Complete;
        case Mark::Blanks:
            if (blank && head.TextBytes < head.Text.size()) return AddHeadText(pos, Blank, Mark::Blanks);
            return HeadResult::Complete;
        case Mark::Comment:
            if (c == head.Text[0] && head.TextBytes < head.Text.size())
                return AddHeadText(pos, c, Mark::Comment);
            // The mark and the blank behind it are the prefix; the blanks after are the
            // line's leading blanks.
            if (blank && CommentMarkComplete() && TakeCommentPrefix()) {
                head.MarkState = Mark::None;
                head.Blanks = 1;
                ++pos;
                return HeadResult::Taken;
            }
            return HeadResult::Complete;
    }
    return HeadResult::Complete;
}
