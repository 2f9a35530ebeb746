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
    Fill.Setup(std::clamp<int16_t>(lineLength, static_cast<int16_t>(IndentSize + 1), MaxWrapLength),
               options.Utf8, options.Fill);
    State = {};
}

void Refiller::ResetHead() {
    State.Head.PrefixBytes = State.Head.Depth = State.Head.Blanks = State.Head.TextBytes = 0;
    State.Head.SeenAny = State.Head.Comment = false;
    State.Head.MarkState = Mark::None;
}

void Refiller::ProcessBlock() {
    LfOnly = TextFormIsLfOnly();
    // The input's first block tells how the text spaces its sentences.
    State.Sentences.FirstBlock(InBuf, BytesRead);
    Fill.ChooseScan(Path);
    Fill.Bind(OutBuf, &OutCount, BufSize);
    uint32_t pos = InPos;
    while (RunPending() && ReadBlock(pos)) {
    }
    // The next read overwrites the block.
    KeepHeldText();
    InPos = static_cast<uint16_t>(pos);
}

bool Refiller::FlushPending() {
    Fill.ChooseScan(Path);
    Fill.Bind(OutBuf, &OutCount, BufSize);
    for (;;) {
        if (!RunPending()) return true;
        if (State.Ending == EndStage::Closed) return false;
        EndOfInput();
    }
}

void Refiller::EndOfInput() {
    // The input's last line may lack its line end: it ends here as if it had one.
    if (State.Ending == EndStage::Input) {
        State.Ending = EndStage::LastLineEnded;
        if (State.Reading == Phase::Kept) {
            // A last line with nothing kept of it is no line, as in every other place.
            if (State.KeptAny) {
                KeptLineEnds();
            } else {
                State.Reading = Phase::Head;
            }
            return;
        }
        if (State.Reading == Phase::Head) {
            CommentMarkEndsLine();
            if (State.Head.MarkState != Mark::None) {
                LineBegins();
            } else if (State.Head.SeenAny) {
                EmptyLineEnds();
            }
            return;
        }
    }
    State.Ending = EndStage::Closed;
    if (State.Reading == Phase::Text) InputLineEnds();
    CloseParagraph();
}

bool Refiller::RunPending() {
    for (;;) {
        if (!Fill.Drain()) return false;
        if (State.StepPos == State.StepCount) {
            State.StepPos = State.StepCount = 0;
            return true;
        }
        if (RunStep(State.Steps[State.StepPos])) ++State.StepPos;
    }
}

bool Refiller::RunStep(Step step) {
    switch (step) {
        case Step::Replay: {
            // A list item's mark and the word behind it stay on one line, whatever the
            // word's width: the mark goes first, and leaves no place to break behind it.
            const uint32_t mark = std::min(State.HeldMarkBytes, State.HoldBytes);
            const uint32_t end = State.ReplayPos < mark ? mark : State.HoldBytes;
            // Text held where the block has it came in clean runs alone.
            State.ReplayPos += State.HoldInBlock
                                   ? Fill.FeedAscii(HeldText() + State.ReplayPos, end - State.ReplayPos)
                                   : Fill.Feed(HeldText() + State.ReplayPos, end - State.ReplayPos);
            if (State.ReplayPos == State.HeldMarkBytes && end == mark) Fill.GlueNextWord();
            return State.ReplayPos == State.HoldBytes;
        }
        case Step::CloseLine:
            Fill.FinishLine();
            return true;
        case Step::EmptyLine:
            Fill.EmitLine(State.Head.Prefix.data(), State.Head.PrefixBytes);
            ResetHead();
            return true;
        case Step::Open:
            OpenParagraph();
            return true;
        case Step::JoinBlank:
            Fill.JoinBlanks(State.Sentences.JoinBlanks());
            return true;
        case Step::HeadText: {
            const LineHead& head = State.Head;
            State.HeadTextPos +=
                TextRun(head.Text.data() + State.HeadTextPos, head.TextBytes - State.HeadTextPos);
            return State.HeadTextPos == head.TextBytes;
        }
        case Step::KeptLineEnd:
            // The output's line end; the line's own is read, never copied.
            Fill.EmitLine(State.Head.Prefix.data(), 0);
            return true;
    }
    return true;
}

uint32_t Refiller::BlockTextRun(uint32_t pos, uint32_t count) {
    // The first line's text is held where the block has it, for as long as it runs on
    // unbroken there: most paragraphs are laid out before the block is used up, and need
    // no copy.
    if (State.Holding && State.HoldBytes + count <= HoldCapacity) {
        if (State.HoldBytes == 0) {
            State.HoldInBlock = true;
            State.HoldFrom = pos;
            State.HoldBytes = count;
            return count;
        }
        if (State.HoldInBlock && State.HoldFrom + State.HoldBytes == pos) {
            State.HoldBytes += count;
            return count;
        }
    }
    if (!State.Holding) return Fill.FeedAscii(InBuf + pos, count);
    return TextRun(InBuf + pos, count);
}

void Refiller::KeepHeldText() {
    if (!State.HoldInBlock) return;
    std::memmove(Hold.data(), InBuf + State.HoldFrom, State.HoldBytes);
    State.HoldInBlock = false;
}

uint32_t Refiller::TextRun(const uint8_t* text, uint32_t count) {
    if (!State.Holding) return Fill.Feed(text, count);
    KeepHeldText();
    const uint32_t room = HoldCapacity - State.HoldBytes;
    if (count <= room) {
        std::memcpy(Hold.data() + State.HoldBytes, text, count);
        State.HoldBytes += count;
        return count;
    }
    // A first line longer than the hold: its lines go out with the lead a one-line
    // paragraph's would have; a character is never split.
    const uint32_t taken = text[0] < 128 ? room : 0;
    std::memcpy(Hold.data() + State.HoldBytes, text, taken);
    State.HoldBytes += taken;
    ReleaseHold(State.OwnRuleBlanks);
    return taken;
}

void Refiller::SetContinuation(uint32_t blanks) {
    Fill.SetContinuation(State.ParaPrefix.data(), State.ParaPrefixBytes, std::min(blanks, MaxLeadBlanks));
}

void Refiller::ReleaseHold(uint32_t blanks) {
    SetContinuation(blanks);
    State.Holding = false;
    State.ReplayPos = 0;
    Plan(Step::Replay);
}

void Refiller::CloseParagraph() {
    if (!State.ParaOpen) return;
    State.ParaOpen = false;
    if (State.Holding) ReleaseHold(State.OwnRuleBlanks);
    Plan(Step::CloseLine);
}

void Refiller::LineBegins() {
    const uint32_t blanks = State.Head.LeadingBlanks();
    const bool listItem = State.Head.MarkState == Mark::Blanks;
    State.Reading = Phase::Text;
    State.HeadTextPos = 0;
    // A paragraph's second line may be indented differently from its first; every later
    // line keeps the one before it.
    const bool joins =
        State.ParaOpen && SamePrefix() && !listItem && (State.ParaLines == 1 || blanks == State.PrevBlanks);
    State.LineBlanks = blanks;
    if (State.Sentences.Spacing()) {
        State.Sentences.LineBegins();
        State.Sentences.Track(State.Head.Text.data(), State.Head.TextBytes);
    }
    if (joins) {
        if (State.ParaLines == 1) {
            if (State.Holding) {
                ReleaseHold(blanks);
            } else {
                SetContinuation(blanks);
            }
            State.ParaLines = 2;
        }
        Plan(Step::JoinBlank);
    } else {
        CloseParagraph();
        Plan(Step::Open);
    }
    if (State.Head.TextBytes > 0) Plan(Step::HeadText);
}

bool Refiller::SamePrefix() const {
    // Quote marks join at the same depth, however they are spaced; a comment mark joins
    // only the same mark behind the same blanks.
    const LineHead& head = State.Head;
    if (head.Comment != State.ParaComment || head.Depth != State.ParaDepth) return false;
    return !head.Comment ||
           (head.PrefixBytes == State.ParaMarkBytes &&
            std::memcmp(head.Prefix.data(), State.ParaPrefix.data(), State.ParaMarkBytes) == 0);
}

void Refiller::OpenParagraph() {
    const bool prefixBlank = State.Head.PrefixBlank();
    State.ParaPrefixBytes = State.Head.PrefixBytes;
    std::memcpy(State.ParaPrefix.data(), State.Head.Prefix.data(), State.ParaPrefixBytes);
    if (prefixBlank) State.ParaPrefix[State.ParaPrefixBytes++] = Blank;
    State.ParaDepth = State.Head.Depth;
    State.ParaComment = State.Head.Comment;
    State.ParaMarkBytes = State.Head.PrefixBytes;
    State.ParaLines = 1;
    State.ParaOpen = true;
    // Every paragraph after the file's first takes the indent, as the reflow's own do.
    const uint32_t indent = State.AnyParagraph ? IndentSize : 0;
    State.AnyParagraph = true;
    const uint32_t blanks = std::min(State.LineBlanks, MaxLeadBlanks);
    Fill.StartParagraph(State.ParaPrefix.data(), State.ParaPrefixBytes, indent + blanks);
    // A list item's later lines begin where the text behind its mark does.
    const bool listItem = State.Head.MarkState == Mark::Blanks;
    State.OwnRuleBlanks = listItem ? indent + blanks + State.Head.TextBytes : State.LineBlanks;
    // The first line's list mark, which its replay keeps with the word behind it.
    State.HeldMarkBytes = listItem ? State.Head.TextBytes : 0;
    State.Holding = true;
    State.HoldInBlock = false;
    State.HoldBytes = 0;
}

void Refiller::InputLineEnds() {
    if (State.Holding) {
        const uint8_t* const held = HeldText();
        while (State.HoldBytes > 0 && held[State.HoldBytes - 1] == Blank) --State.HoldBytes;
    } else {
        Fill.EndInputLine();
    }
    State.PrevBlanks = State.LineBlanks;
    State.Sentences.LineEnds();
    State.Reading = Phase::Head;
    State.AtLineStart = true;
    ResetHead();
}

void Refiller::EmptyLineEnds() {
    CloseParagraph();
    Plan(Step::EmptyLine);
    State.AtLineStart = true;
}
