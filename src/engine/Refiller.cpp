#include "engine/Refiller.h"

#include <algorithm>
#include <cstring>

#include "common/Globals.h"
#include "common/LineEnds.h"
#include "engine/SettingsDialog.h"
#include "engine/TextChunks.h"
#include "engine/Utf8Chars.h"
#include "platform/services/CommandLine.h"

namespace {

constexpr uint8_t Blank = 32;
constexpr uint8_t Tab = 9;
constexpr uint8_t Quote = '>';
constexpr uint8_t BlankText[1] = {Blank};

#if defined(KELVO_X86_SCANS)
using Scan = TextChunks::Sse2;
#else
using Scan = TextChunks::Portable;
#endif

}  // namespace

void Refiller::Init() {
    BlockFilter::Init();
    LineLength = 75;
    // Hard-wrapped text carries its own paragraph layout: no indent unless one is asked.
    uint16_t indentSize = 0;
    if (HasBuffers() && !EscPressed && !GivenLineSettings(LineLength, indentSize)) {
        LineSettingsDialog(LineLength, indentSize, "0");
    }
    SetupRefill(LineLength, indentSize, GivenReflowModes().Utf8);
}

void Refiller::SetupRefill(int16_t lineLength, uint16_t indentSize, bool utf8) {
    IndentSize = std::min<uint16_t>(indentSize, 10);
    LineLength = std::clamp<int16_t>(lineLength, static_cast<int16_t>(IndentSize + 1), 255);
    Utf8Text = utf8;
    Fill.Setup(LineLength, utf8);
    Reading = Phase::Head;
    ResetHead();
    HeadTextPos = LineBlanks = 0;
    ParaOpen = AnyParagraph = false;
    ParaPrefixBytes = ParaDepth = ParaLines = PrevBlanks = OwnRuleBlanks = 0;
    Holding = HoldInBlock = false;
    HoldBytes = HoldFrom = ReplayPos = 0;
    StepCount = StepPos = 0;
    EndStage = 0;
}

void Refiller::ResetHead() {
    Head.PrefixBytes = Head.Depth = Head.Blanks = Head.TextBytes = 0;
    Head.SeenAny = false;
    Head.MarkState = Mark::None;
}

void Refiller::ProcessBlock() {
    LfOnly = TextFormIsLfOnly();
    Fill.Bind(OutBuf, &OutCount, BufSize);
    uint32_t pos = InPos;
    while (RunPending() && Scan(pos)) {
    }
    // The next read overwrites the block.
    KeepHeldText();
    InPos = static_cast<uint16_t>(pos);
}

bool Refiller::FlushPending() {
    Fill.Bind(OutBuf, &OutCount, BufSize);
    for (;;) {
        if (!RunPending()) return true;
        if (EndStage == 2) return false;
        EndOfInput();
    }
}

void Refiller::EndOfInput() {
    // The input's last line may lack its line end: it ends here as if it had one.
    if (EndStage == 0) {
        EndStage = 1;
        if (Reading == Phase::Head) {
            if (Head.MarkState != Mark::None) {
                LineBegins();
            } else if (Head.SeenAny) {
                EmptyLineEnds();
            }
            return;
        }
    }
    EndStage = 2;
    if (Reading == Phase::Text) InputLineEnds();
    CloseParagraph();
}

bool Refiller::RunPending() {
    for (;;) {
        if (!Fill.Drain()) return false;
        if (Fill.HoldsCarry()) {
            Fill.FeedCarry();
            continue;
        }
        if (StepPos == StepCount) {
            StepPos = StepCount = 0;
            return true;
        }
        if (RunStep(Steps[StepPos])) ++StepPos;
    }
}

bool Refiller::RunStep(Step step) {
    switch (step) {
        case Step::Replay:
            // Text held where the block has it came in clean runs alone.
            ReplayPos += HoldInBlock ? Fill.FeedAscii(HeldText() + ReplayPos, HoldBytes - ReplayPos)
                                     : Fill.Feed(HeldText() + ReplayPos, HoldBytes - ReplayPos);
            return ReplayPos == HoldBytes;
        case Step::CloseLine:
            Fill.FinishLine();
            return true;
        case Step::EmptyLine:
            Fill.EmitLine(Head.Prefix.data(), Head.PrefixBytes);
            ResetHead();
            return true;
        case Step::Open:
            OpenParagraph();
            return true;
        case Step::JoinBlank:
            Fill.Feed(BlankText, 1);
            return true;
        case Step::HeadText:
            HeadTextPos += TextRun(Head.Text.data() + HeadTextPos, Head.TextBytes - HeadTextPos);
            return HeadTextPos == Head.TextBytes;
    }
    return true;
}

int Refiller::LineEndAt(uint32_t pos) const {
    if (!LfOnly) return 1;
    // The file layer hands LF-only text's line ends as CR LF: the LF may lie in the next block.
    if (pos + 1 >= BufSize) return -1;
    return InBuf[pos + 1] == Lf ? 2 : 0;
}

uint32_t Refiller::CleanRun(uint32_t pos, uint32_t end) const {
    // Whole chunks where the buffer holds them, the rest byte by byte.
    uint32_t at = pos;
#if defined(KELVO_X86_SCANS)
    // Four chunks a test first: a paragraph's line mostly runs on for hundreds of bytes.
    constexpr uint32_t stepBytes = 4 * Scan::ChunkBytes;
    while (at + stepBytes <= BufSize && at < end) {
        const uint8_t* const from = InBuf + at;
        const __m128i others = _mm_or_si128(_mm_or_si128(Scan::OthersOf(Scan::Load(from)), Scan::OthersOf(Scan::Load(from + 16))),
                                            _mm_or_si128(Scan::OthersOf(Scan::Load(from + 32)), Scan::OthersOf(Scan::Load(from + 48))));
        if (Scan::Mask(others) != 0) break;
        at += stepBytes;
    }
#endif
    while (at + Scan::ChunkBytes <= BufSize && at < end) {
        const uint32_t others = Scan::OthersMask(InBuf + at);
        if (others != 0) return std::min(at + static_cast<uint32_t>(std::countr_zero(others)), end) - pos;
        at += Scan::ChunkBytes;
    }
    at = std::min(at, end);
    while (at < end && InBuf[at] >= Blank && InBuf[at] < 128) ++at;
    return at - pos;
}

bool Refiller::Scan(uint32_t& pos) {
    const uint32_t end = BytesRead;
    while (pos < end) {
        if (Reading == Phase::Head) {
            switch (HeadStep(pos)) {
                case HeadResult::Taken: continue;
                case HeadResult::Wait: return false;
                case HeadResult::Empty: EmptyLineEnds(); return true;
                case HeadResult::Complete: LineBegins(); return true;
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
                Fill.Feed(BlankText, 1);
            }
        } else if (c == Tab) {
            if (TextRun(BlankText, 1) == 0) return true;
            ++pos;
        } else if (c >= 128 && Utf8Text) {
            const Utf8::Char ch = Utf8::NextChar(InBuf + pos, BufSize - pos);
            if (ch.Bytes == 0) return false;  // the character's end comes with the next block
            if (ch.Kept && TextRun(InBuf + pos, ch.Bytes) == 0) return true;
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

uint32_t Refiller::BlockTextRun(uint32_t pos, uint32_t count) {
    // The first line's text is held where the block has it, for as long as it runs on
    // unbroken there: most paragraphs are laid out before the block is used up, and need
    // no copy.
    if (Holding && HoldBytes + count <= HoldCapacity) {
        if (HoldBytes == 0) {
            HoldInBlock = true;
            HoldFrom = pos;
            HoldBytes = count;
            return count;
        }
        if (HoldInBlock && HoldFrom + HoldBytes == pos) {
            HoldBytes += count;
            return count;
        }
    }
    if (!Holding) return Fill.FeedAscii(InBuf + pos, count);
    return TextRun(InBuf + pos, count);
}

void Refiller::KeepHeldText() {
    if (!HoldInBlock) return;
    std::memmove(Hold.data(), InBuf + HoldFrom, HoldBytes);
    HoldInBlock = false;
}

uint32_t Refiller::TextRun(const uint8_t* text, uint32_t count) {
    if (!Holding) return Fill.Feed(text, count);
    KeepHeldText();
    const uint32_t room = HoldCapacity - HoldBytes;
    if (count <= room) {
        std::memcpy(Hold.data() + HoldBytes, text, count);
        HoldBytes += count;
        return count;
    }
    // A first line longer than the hold: its lines go out with the lead a one-line
    // paragraph's would have; a character is never split.
    const uint32_t taken = text[0] < 128 ? room : 0;
    std::memcpy(Hold.data() + HoldBytes, text, taken);
    HoldBytes += taken;
    ReleaseHold(OwnRuleBlanks);
    return taken;
}

void Refiller::SetContinuation(uint32_t blanks) {
    Fill.SetContinuation(ParaPrefix.data(), ParaPrefixBytes, std::min(blanks, MaxLeadBlanks));
}

void Refiller::ReleaseHold(uint32_t blanks) {
    SetContinuation(blanks);
    Holding = false;
    ReplayPos = 0;
    Plan(Step::Replay);
}

void Refiller::CloseParagraph() {
    if (!ParaOpen) return;
    ParaOpen = false;
    if (Holding) ReleaseHold(OwnRuleBlanks);
    Plan(Step::CloseLine);
}

void Refiller::LineBegins() {
    const uint32_t blanks = Head.LeadingBlanks();
    const bool listItem = Head.MarkState == Mark::Blanks;
    Reading = Phase::Text;
    HeadTextPos = 0;
    // A paragraph's second line may be indented differently from its first; every later
    // line keeps the one before it.
    const bool joins = ParaOpen && Head.Depth == ParaDepth && !listItem &&
                       (ParaLines == 1 || blanks == PrevBlanks);
    LineBlanks = blanks;
    if (joins) {
        if (ParaLines == 1) {
            if (Holding) {
                ReleaseHold(blanks);
            } else {
                SetContinuation(blanks);
            }
            ParaLines = 2;
        }
        Plan(Step::JoinBlank);
    } else {
        CloseParagraph();
        Plan(Step::Open);
    }
    if (Head.TextBytes > 0) Plan(Step::HeadText);
}

void Refiller::OpenParagraph() {
    const bool prefixBlank = Head.PrefixBlank();
    ParaPrefixBytes = Head.PrefixBytes;
    std::memcpy(ParaPrefix.data(), Head.Prefix.data(), ParaPrefixBytes);
    if (prefixBlank) ParaPrefix[ParaPrefixBytes++] = Blank;
    ParaDepth = Head.Depth;
    ParaLines = 1;
    ParaOpen = true;
    // Every paragraph after the file's first takes the indent, as the reflow's own do.
    const uint32_t indent = AnyParagraph ? IndentSize : 0;
    AnyParagraph = true;
    const uint32_t blanks = std::min(LineBlanks, MaxLeadBlanks);
    Fill.StartParagraph(ParaPrefix.data(), ParaPrefixBytes, indent + blanks);
    // A list item's later lines begin where the text behind its mark does.
    OwnRuleBlanks = Head.MarkState == Mark::Blanks ? indent + blanks + Head.TextBytes : LineBlanks;
    Holding = true;
    HoldInBlock = false;
    HoldBytes = 0;
}

void Refiller::InputLineEnds() {
    if (Holding) {
        const uint8_t* const held = HeldText();
        while (HoldBytes > 0 && held[HoldBytes - 1] == Blank) --HoldBytes;
    } else {
        Fill.EndInputLine();
    }
    PrevBlanks = LineBlanks;
    Reading = Phase::Head;
    ResetHead();
}

void Refiller::EmptyLineEnds() {
    CloseParagraph();
    Plan(Step::EmptyLine);
}
