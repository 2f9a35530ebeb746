/*
 * Decides from a line's first characters whether it goes out unchanged, and copies such lines
 * without their dropped bytes. ClassifyLine tests in a fixed order: open signature, open fence,
 * new signature, end of an open block comment, then what the line itself may open. What one line
 * opens decides the class of later ones, so lines must be classified in order, each once to a
 * final answer. Wait leaves the open states as they were, so the line can be classified again from
 * its start. CopyNext then moves a kept line out in steps that its caller repeats.
 */
#include "engine/refill/RefillKept.h"

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

constexpr uint32_t LeastFence = 3;
constexpr uint32_t LeastRule = 3;

// Takes an int because Next also gives negative codes for a line's or block's end; these match no
// mark, so callers need no test before asking.
bool IsBlank(int c) { return c == Blank || c == RefillScan::Tab; }

bool IsRuleMark(int c) {
    return c == '-' || c == '=' || c == '_' || c == '*' || c == '~' || c == '+' || c == '#';
}

}  // namespace

RefillKept::LineClass RefillKept::ClassifyLine(const RefillScan& scan, uint32_t start) {
    if (InSignature) return LineClass::Kept;
    ClassStart = start;
    uint32_t at = start;
    int c = Next(scan, at);
    // Only an unindented, unquoted line can begin a signature; the loop below moves past what
    // tells this, so it is noted first.
    const bool bare = !IsBlank(c) && c != RefillScan::Quote;
    bool quoted = false;
    while (IsBlank(c) || c == RefillScan::Quote) {
        quoted = quoted || c == RefillScan::Quote;
        scan.SkipChar(at);
        c = Next(scan, at);
    }
    if (c == RefillScan::BlockEndChar) return LineClass::Wait;
    if (InFence) return InsideFence(scan, at, c);
    // A mail's signature: the line "-- " itself, and all that follows.
    if (c == '-' && bare) {
        const LineClass signature = IsSignature(scan, at);
        if (signature != LineClass::Refilled) {
            InSignature = signature == LineClass::Kept;
            return signature;
        }
    }
    if (InComment) {
        bool ends = false;
        if (HoldsCommentEnd(scan, at, ends) == LineClass::Wait) return LineClass::Wait;
        if (ends) {
            InComment = false;
            return LineClass::Kept;
        }
    }
    // Middle lines of a block comment are tested like other text, so a table row or rule among
    // them is still kept.
    return ClassifyText(scan, at, c, quoted);
}

// A fence opened by four marks stays open at a run of three and closes at four or more. What
// follows the run is not looked at.
RefillKept::LineClass RefillKept::InsideFence(const RefillScan& scan, uint32_t at, int c) {
    const int run = c == FenceChar ? RunOf(scan, at, c) : 0;
    if (run < 0) return LineClass::Wait;
    if (static_cast<uint32_t>(run) >= FenceBytes) InFence = false;
    return LineClass::Kept;
}

// Fences are tried before rules because '~' may begin either: "~~~~" opens a fence, while "~ ~ ~"
// has a run of 1 and is kept as a rule.
RefillKept::LineClass RefillKept::ClassifyText(const RefillScan& scan, uint32_t at, int c, bool quoted) {
    if (c == '`' || c == '~') {
        uint32_t after = at;
        const int run = RunOf(scan, after, c);
        if (run < 0) return LineClass::Wait;
        if (static_cast<uint32_t>(run) >= LeastFence) {
            InFence = true;
            FenceChar = static_cast<uint8_t>(c);
            FenceBytes = static_cast<uint32_t>(run);
            return LineClass::Kept;
        }
    }
    if (c == '|') return LineClass::Kept;
    if (IsRuleMark(c)) {
        const LineClass rule = RuleRest(scan, at, c);
        if (rule != LineClass::Refilled) return rule;
    }
    // Behind quote marks the head's reading takes no comment mark either, so "> # ---" is
    // refilled.
    if (!quoted) {
        const LineClass banner = CommentBanner(scan, at, c);
        if (banner != LineClass::Refilled) return banner;
    }
    return c == '/' ? CommentStart(scan, at) : LineClass::Refilled;
}

RefillKept::LineClass RefillKept::CommentStart(const RefillScan& scan, uint32_t at) {
    uint32_t after = at;
    scan.SkipChar(after);
    const int second = Next(scan, after);
    if (second == RefillScan::BlockEndChar) return LineClass::Wait;
    if (second != '*') return LineClass::Refilled;
    scan.SkipChar(after);
    bool ends = false;
    if (HoldsCommentEnd(scan, after, ends) == LineClass::Wait) return LineClass::Wait;
    if (!ends) InComment = true;
    return LineClass::Kept;
}

int RefillKept::Next(const RefillScan& scan, uint32_t& pos) const {
    // Peeks without counting bytes that are no UTF-8, since a line may be classified more than
    // once and is read again afterwards.
    const int c = scan.PeekChar(pos);
    // Only a line that begins the block is told from what the block holds of it.
    if (c == RefillScan::BlockEndChar && ClassStart == 0) return RefillScan::LineEndChar;
    return c;
}

int RefillKept::RunOf(const RefillScan& scan, uint32_t& pos, int mark) const {
    int run = 0;
    for (int c = Next(scan, pos); c == mark; c = Next(scan, pos)) {
        ++run;
        scan.SkipChar(pos);
    }
    // A run that reaches the block's end may go on in the next block, so its length is not yet
    // known.
    return Next(scan, pos) == RefillScan::BlockEndChar ? -1 : run;
}

RefillKept::LineClass RefillKept::IsSignature(const RefillScan& scan, uint32_t pos) const {
    for (const int wanted : {int{'-'}, int{'-'}, int{Blank}, RefillScan::LineEndChar}) {
        const int c = Next(scan, pos);
        if (c == RefillScan::BlockEndChar) return LineClass::Wait;
        if (c != wanted) return LineClass::Refilled;
        if (c != RefillScan::LineEndChar) scan.SkipChar(pos);
    }
    return LineClass::Kept;
}

// Blanks between marks are allowed: "- - -" counts 3 and is kept, "--" counts 2 and is refilled,
// and "---=" is refilled at the '='.
RefillKept::LineClass RefillKept::RuleRest(const RefillScan& scan, uint32_t pos, int mark) const {
    uint32_t marks = 0;
    for (int c = Next(scan, pos); c != RefillScan::LineEndChar; c = Next(scan, pos)) {
        if (c == RefillScan::BlockEndChar) return LineClass::Wait;
        if (c == mark) {
            ++marks;
        } else if (!IsBlank(c)) {
            return LineClass::Refilled;
        }
        scan.SkipChar(pos);
    }
    return marks >= LeastRule ? LineClass::Kept : LineClass::Refilled;
}

RefillKept::LineClass RefillKept::CommentBanner(const RefillScan& scan, uint32_t pos, int mark) const {
    // A comment line whose text is a rule ("# ------"), as scripts head their parts.
    if (!RefillScan::IsCommentMark(mark, InComment)) return LineClass::Refilled;
    // In "# ------" the run is 1, enough for '#', and six dashes follow the blank: kept. In "-
    // ---" the run is 1 where '-' needs 2: refilled.
    const int run = RunOf(scan, pos, mark);
    if (run < 0) return LineClass::Wait;
    int c = Next(scan, pos);
    if (static_cast<uint32_t>(run) < RefillScan::LeastCommentMark(mark) || !IsBlank(c))
        return LineClass::Refilled;
    while (IsBlank(c)) {
        scan.SkipChar(pos);
        c = Next(scan, pos);
    }
    if (c == RefillScan::BlockEndChar) return LineClass::Wait;
    return IsRuleMark(c) ? RuleRest(scan, pos, c) : LineClass::Refilled;
}

// Kept means only that the line was read far enough to tell; the answer itself is in holds.
RefillKept::LineClass RefillKept::HoldsCommentEnd(const RefillScan& scan, uint32_t pos, bool& holds) const {
    holds = false;
    int before = 0;
    for (int c = Next(scan, pos); c != RefillScan::LineEndChar; c = Next(scan, pos)) {
        if (c == RefillScan::BlockEndChar) return LineClass::Wait;
        if (before == '*' && c == '/') {
            holds = true;
            return LineClass::Kept;
        }
        before = c;
        scan.SkipChar(pos);
    }
    return LineClass::Kept;
}

// Needs pos before the block's end. After Full or Wait, pos stands at the first byte not yet dealt
// with, so the same call goes on from there.
RefillKept::CopyResult RefillKept::CopyNext(const RefillScan& scan, LineFills& fill, uint32_t& pos) {
    // The printable ASCII of the line a chunk at a time, the rest byte by byte.
    const uint8_t* const in = scan.Text();
    const uint32_t run = scan.CleanRun(pos, scan.End());
    if (run > 0) {
        const uint32_t taken = fill.EmitRun(in + pos, run);
        PutAny = PutAny || taken > 0;
        pos += taken;
        return taken == run ? CopyResult::Taken : CopyResult::Full;
    }
    const uint8_t c = in[pos];
    if (c == Cr) {
        const int endBytes = scan.LineEndAt(pos);
        if (endBytes < 0) return CopyResult::Wait;
        if (endBytes == 0) {
            ++pos;
            return CopyResult::Taken;
        }
        // The line end is passed over but not put out; that is left to the caller.
        pos += static_cast<uint32_t>(endBytes);
        return CopyResult::Ended;
    }
    // A character from 128 up is handed over with all its bytes at once; control bytes other than
    // a tab, and bytes from 128 up outside UTF-8 text, are passed over without output.
    uint32_t bytes = 1;
    bool passed = c == RefillScan::Tab;
    if (c >= 128 && scan.Utf8()) {
        const Utf8::Char ch = scan.NextChar(pos);
        if (ch.Bytes == 0) return CopyResult::Wait;
        bytes = ch.Bytes;
        passed = ch.Passed;
        scan.CountPassed(ch);
    }
    if (passed && fill.EmitRun(in + pos, bytes) == 0) return CopyResult::Full;
    PutAny = PutAny || passed;
    pos += bytes;
    return CopyResult::Taken;
}
