// Lines the refill keeps as they are, byte for byte but for what the mode drops: a fence and
// the code up to the fence that closes it, a table row, a rule, a mail's signature and what
// follows it, and the first and last lines of a block comment. Each is told from the line's
// start, behind its quote marks and leading blanks, before the line's head is read; a line
// whose end the block does not hold waits for the next block, which begins with it, and a
// line longer than a block is told from the block.

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/refill/Refiller.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

constexpr uint32_t LeastFence = 3;
constexpr uint32_t LeastRule = 3;

bool IsBlank(int c) { return c == Blank || c == Refiller::Tab; }

bool IsRuleMark(int c) {
    return c == '-' || c == '=' || c == '_' || c == '*' || c == '~' || c == '+' || c == '#';
}

}  // namespace

int Refiller::PeekKept(uint32_t& pos, uint64_t* notUtf8) const {
    while (pos < BytesRead) {
        const uint8_t c = InBuf[pos];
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
            const Utf8::Char ch = Utf8::NextChar(InBuf + pos, BufSize - pos);
            if (ch.Bytes == 0) return BlockEndChar;
            if (ch.Kept) return c;
            if (notUtf8 != nullptr) *notUtf8 += ch.NotUtf8();
            pos += ch.Bytes;
        } else if (c < Blank && c != Tab) {
            ++pos;
        } else {
            return c;
        }
    }
    // The input's last block holds the rest of it: its end ends the line.
    return BytesRead < BufSize ? LineEndChar : BlockEndChar;
}

bool Refiller::PassDropped(uint32_t& pos) {
    // What the mode drops is nothing of the line, which is told from its first kept byte.
    return PeekKept(pos, &NotUtf8Bytes) != BlockEndChar && pos < BytesRead;
}

void Refiller::SkipKept(uint32_t& pos) const {
    pos += InBuf[pos] < 128 ? 1 : Utf8::NextChar(InBuf + pos, BufSize - pos).Bytes;
}

Refiller::LineClass Refiller::ClassifyLine(uint32_t start) {
    if (State.InSignature) return LineClass::Kept;
    State.ClassStart = start;
    uint32_t at = start;
    int c = Next(at);
    const bool bare = !IsBlank(c) && c != Quote;
    bool quoted = false;
    while (IsBlank(c) || c == Quote) {
        quoted = quoted || c == Quote;
        SkipKept(at);
        c = Next(at);
    }
    if (c == BlockEndChar) return LineClass::Wait;
    if (State.InFence) return InsideFence(at, c);
    // A mail's signature: the line "-- " itself, and all that follows.
    if (c == '-' && bare) {
        const LineClass signature = IsSignature(at);
        if (signature != LineClass::Refilled) {
            State.InSignature = signature == LineClass::Kept;
            return signature;
        }
    }
    if (State.InBlockComment) {
        bool ends = false;
        if (HoldsCommentEnd(at, ends) == LineClass::Wait) return LineClass::Wait;
        if (ends) {
            State.InBlockComment = false;
            return LineClass::Kept;
        }
    }
    return ClassifyText(at, c, quoted);
}

Refiller::LineClass Refiller::InsideFence(uint32_t at, int c) {
    const int run = c == State.FenceChar ? RunOf(at, c) : 0;
    if (run < 0) return LineClass::Wait;
    if (static_cast<uint32_t>(run) >= State.FenceBytes) State.InFence = false;
    return LineClass::Kept;
}

Refiller::LineClass Refiller::ClassifyText(uint32_t at, int c, bool quoted) {
    if (c == '`' || c == '~') {
        uint32_t after = at;
        const int run = RunOf(after, c);
        if (run < 0) return LineClass::Wait;
        if (static_cast<uint32_t>(run) >= LeastFence) {
            State.InFence = true;
            State.FenceChar = static_cast<uint8_t>(c);
            State.FenceBytes = static_cast<uint32_t>(run);
            return LineClass::Kept;
        }
    }
    if (c == '|') return LineClass::Kept;
    if (IsRuleMark(c)) {
        const LineClass rule = RuleRest(at, c);
        if (rule != LineClass::Refilled) return rule;
    }
    if (!quoted) {
        const LineClass banner = CommentBanner(at, c);
        if (banner != LineClass::Refilled) return banner;
    }
    if (c != '/') return LineClass::Refilled;
    uint32_t after = at;
    SkipKept(after);
    const int second = Next(after);
    if (second == BlockEndChar) return LineClass::Wait;
    if (second != '*') return LineClass::Refilled;
    SkipKept(after);
    bool ends = false;
    if (HoldsCommentEnd(after, ends) == LineClass::Wait) return LineClass::Wait;
    if (!ends) State.InBlockComment = true;
    return LineClass::Kept;
}

int Refiller::Next(uint32_t& pos) const {
    const int c = PeekKept(pos);
    // Only a line that begins the block is told from what the block holds of it.
    if (c == BlockEndChar && State.ClassStart == 0) return LineEndChar;
    return c;
}

int Refiller::RunOf(uint32_t& pos, int mark) const {
    int run = 0;
    for (int c = Next(pos); c == mark; c = Next(pos)) {
        ++run;
        SkipKept(pos);
    }
    return Next(pos) == BlockEndChar ? -1 : run;
}

Refiller::LineClass Refiller::IsSignature(uint32_t pos) const {
    for (const int wanted : {int{'-'}, int{'-'}, int{Blank}, LineEndChar}) {
        const int c = Next(pos);
        if (c == BlockEndChar) return LineClass::Wait;
        if (c != wanted) return LineClass::Refilled;
        if (c != LineEndChar) SkipKept(pos);
    }
    return LineClass::Kept;
}

Refiller::LineClass Refiller::RuleRest(uint32_t pos, int mark) const {
    uint32_t marks = 0;
    for (int c = Next(pos); c != LineEndChar; c = Next(pos)) {
        if (c == BlockEndChar) return LineClass::Wait;
        if (c == mark) {
            ++marks;
        } else if (!IsBlank(c)) {
            return LineClass::Refilled;
        }
        SkipKept(pos);
    }
    return marks >= LeastRule ? LineClass::Kept : LineClass::Refilled;
}

Refiller::LineClass Refiller::CommentBanner(uint32_t pos, int mark) const {
    // A comment line whose text is a rule ("# ------"), as scripts head their parts.
    if (!IsCommentMark(mark)) return LineClass::Refilled;
    const int run = RunOf(pos, mark);
    if (run < 0) return LineClass::Wait;
    int c = Next(pos);
    if (static_cast<uint32_t>(run) < LeastCommentMark(mark) || !IsBlank(c)) return LineClass::Refilled;
    while (IsBlank(c)) {
        SkipKept(pos);
        c = Next(pos);
    }
    if (c == BlockEndChar) return LineClass::Wait;
    return IsRuleMark(c) ? RuleRest(pos, c) : LineClass::Refilled;
}

Refiller::LineClass Refiller::HoldsCommentEnd(uint32_t pos, bool& holds) const {
    holds = false;
    int before = 0;
    for (int c = Next(pos); c != LineEndChar; c = Next(pos)) {
        if (c == BlockEndChar) return LineClass::Wait;
        if (before == '*' && c == '/') {
            holds = true;
            return LineClass::Kept;
        }
        before = c;
        SkipKept(pos);
    }
    return LineClass::Kept;
}

Refiller::HeadResult Refiller::KeptStep(uint32_t& pos) {
    // The printable ASCII of the line a chunk at a time, the rest byte by byte.
    const uint32_t run = CleanRun(pos, BytesRead);
    if (run > 0) {
        const uint32_t taken = Fill.EmitRun(InBuf + pos, run);
        State.KeptAny = State.KeptAny || taken > 0;
        pos += taken;
        return taken == run ? HeadResult::Taken : HeadResult::Complete;
    }
    const uint8_t c = InBuf[pos];
    if (c == Cr) {
        const int endBytes = LineEndAt(pos);
        if (endBytes < 0) return HeadResult::Wait;
        if (endBytes == 0) {
            ++pos;
            return HeadResult::Taken;
        }
        pos += static_cast<uint32_t>(endBytes);
        KeptLineEnds();
        return HeadResult::Complete;
    }
    uint32_t bytes = 1;
    bool kept = c == Tab;
    if (c >= 128 && Utf8Text) {
        const Utf8::Char ch = Utf8::NextChar(InBuf + pos, BufSize - pos);
        if (ch.Bytes == 0) return HeadResult::Wait;
        bytes = ch.Bytes;
        kept = ch.Kept;
        NotUtf8Bytes += ch.NotUtf8();
    }
    if (kept && Fill.EmitRun(InBuf + pos, bytes) == 0) return HeadResult::Complete;
    State.KeptAny = State.KeptAny || kept;
    pos += bytes;
    return HeadResult::Taken;
}

void Refiller::KeptLineEnds() {
    Plan(Step::KeptLineEnd);
    State.Reading = Phase::Head;
    State.AtLineStart = true;
    ResetHead();
}
