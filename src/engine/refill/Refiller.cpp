#include "engine/refill/Refiller.h"

#include <algorithm>
#include <cstring>

#include "common/Blank.h"
#include "common/Globals.h"
#include "common/LineEnds.h"
#include "engine/SettingsDialog.h"
#include "platform/services/CommandLine.h"

void Refiller::Init() {
    BlockFilter::Init();
    // No dialog when the user has quit, nor without buffers: there is nothing to run.
    const LineFigures figures = RunFigures(true, HasBuffers() && !EscPressed);
    SetupRefill(figures.LineLength, figures.IndentSize, TheRunOptions());
}

void Refiller::SetupRefill(int16_t lineLength, uint16_t indentSize, const RunOptions& options) {
    IndentSize = std::min(indentSize, MaxIndentSize);
    Utf8Text = options.Utf8;
    Fill.Setup(std::clamp<int16_t>(lineLength, static_cast<int16_t>(IndentSize + 1), MaxWrapLength), options.Utf8,
               options.Fill);
    Reading = Phase::Head;
    ResetHead();
    HeadTextPos = LineBlanks = 0;
    ParaOpen = AnyParagraph = false;
    ParaPrefixBytes = ParaDepth = ParaLines = PrevBlanks = OwnRuleBlanks = ParaMarkBytes = 0;
    ParaComment = InBlockComment = InFence = InSignature = false;
    FenceChar = 0;
    FenceBytes = ClassStart = 0;
    KeptAny = false;
    AtLineStart = AfterBlank = true;
    SpacingKnown = SentenceSpacing = LastWordEnds = false;
    JoinBlanks = 1;
    Holding = HoldInBlock = false;
    HoldBytes = HoldFrom = ReplayPos = HeldMarkBytes = 0;
    StepCount = StepPos = 0;
    EndStage = 0;
}

void Refiller::ResetHead() {
    Head.PrefixBytes = Head.Depth = Head.Blanks = Head.TextBytes = 0;
    Head.SeenAny = Head.Comment = false;
    Head.MarkState = Mark::None;
}

void Refiller::ProcessBlock() {
    LfOnly = TextFormIsLfOnly();
    // The input's first block tells how the text spaces its sentences.
    if (!SpacingKnown) {
        SpacingKnown = true;
        SentenceSpacing = SpacesSentences(InBuf, BytesRead);
    }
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
        if (Reading == Phase::Kept) {
            // A last line with nothing kept of it is no line, as in every other place.
            if (KeptAny) {
                KeptLineEnds();
            } else {
                Reading = Phase::Head;
            }
            return;
        }
        if (Reading == Phase::Head) {
            CommentMarkEndsLine();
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
        if (StepPos == StepCount) {
            StepPos = StepCount = 0;
            return true;
        }
        if (RunStep(Steps[StepPos])) ++StepPos;
    }
}

bool Refiller::RunStep(Step step) {
    switch (step) {
        case Step::Replay: {
            // A list item's mark and the word behind it stay on one line, whatever the
            // word's width: the mark goes first, and leaves no place to break behind it.
            const uint32_t mark = std::min(HeldMarkBytes, HoldBytes);
            const uint32_t end = ReplayPos < mark ? mark : HoldBytes;
            // Text held where the block has it came in clean runs alone.
            ReplayPos += HoldInBlock ? Fill.FeedAscii(HeldText() + ReplayPos, end - ReplayPos)
                                     : Fill.Feed(HeldText() + ReplayPos, end - ReplayPos);
            if (ReplayPos == HeldMarkBytes && end == mark) Fill.GlueNextWord();
            return ReplayPos == HoldBytes;
        }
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
            Fill.JoinBlanks(JoinBlanks);
            return true;
        case Step::HeadText:
            HeadTextPos += TextRun(Head.Text.data() + HeadTextPos, Head.TextBytes - HeadTextPos);
            return HeadTextPos == Head.TextBytes;
        case Step::KeptLineEnd:
            // The output's line end; the line's own is read, never copied.
            Fill.EmitLine(Head.Prefix.data(), 0);
            return true;
    }
    return true;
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
    const bool joins =
        ParaOpen && SamePrefix() && !listItem && (ParaLines == 1 || blanks == PrevBlanks);
    LineBlanks = blanks;
    if (SentenceSpacing) {
        LastWordEnds = false;
        AfterBlank = true;
        TrackSentence(Head.Text.data(), Head.TextBytes);
    }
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

bool Refiller::SamePrefix() const {
    // Quote marks join at the same depth, however they are spaced; a comment mark joins
    // only the same mark behind the same blanks.
    if (Head.Comment != ParaComment || Head.Depth != ParaDepth) return false;
    return !Head.Comment ||
           (Head.PrefixBytes == ParaMarkBytes && std::memcmp(Head.Prefix.data(), ParaPrefix.data(), ParaMarkBytes) == 0);
}

void Refiller::OpenParagraph() {
    const bool prefixBlank = Head.PrefixBlank();
    ParaPrefixBytes = Head.PrefixBytes;
    std::memcpy(ParaPrefix.data(), Head.Prefix.data(), ParaPrefixBytes);
    if (prefixBlank) ParaPrefix[ParaPrefixBytes++] = Blank;
    ParaDepth = Head.Depth;
    ParaComment = Head.Comment;
    ParaMarkBytes = Head.PrefixBytes;
    ParaLines = 1;
    ParaOpen = true;
    // Every paragraph after the file's first takes the indent, as the reflow's own do.
    const uint32_t indent = AnyParagraph ? IndentSize : 0;
    AnyParagraph = true;
    const uint32_t blanks = std::min(LineBlanks, MaxLeadBlanks);
    Fill.StartParagraph(ParaPrefix.data(), ParaPrefixBytes, indent + blanks);
    // A list item's later lines begin where the text behind its mark does.
    OwnRuleBlanks = Head.MarkState == Mark::Blanks ? indent + blanks + Head.TextBytes : LineBlanks;
    // The first line's list mark, which its replay keeps with the word behind it.
    HeldMarkBytes = Head.MarkState == Mark::Blanks ? Head.TextBytes : 0;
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
    JoinBlanks = SentenceSpacing && LastWordEnds ? 2 : 1;
    Reading = Phase::Head;
    AtLineStart = true;
    ResetHead();
}

void Refiller::EmptyLineEnds() {
    CloseParagraph();
    Plan(Step::EmptyLine);
    AtLineStart = true;
}
