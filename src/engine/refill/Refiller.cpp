#include "engine/refill/Refiller.h"

#include <algorithm>
#include <cstring>

#include "common/Blank.h"
#include "common/Globals.h"
#include "common/LineEnds.h"
#include "engine/SettingsDialog.h"
#include "engine/reflow/Utf8Chars.h"
#include "platform/services/CommandLine.h"

namespace {

constexpr uint8_t BlankText[1] = {Blank};

}  // namespace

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
    Scan.Setup(options.Utf8);
    State = {};
    Hold.Restart();
}

void Refiller::ProcessBlock() {
    Scan.Bind(InBuf, BytesRead, BufSize, TextFormIsLfOnly(), &NotUtf8Bytes);
    // The input's first block tells how the text spaces its sentences.
    State.Sentences.FirstBlock(InBuf, BytesRead);
    Fill.ChooseScan(Path);
    Scan.ChooseScan(Path);
    Fill.Bind(OutBuf, &OutCount, BufSize);
    uint32_t pos = InPos;
    while (RunSteps() && ReadBlock(pos)) {
    }
    // The next read overwrites the block.
    Hold.Keep(InBuf);
    InPos = static_cast<uint16_t>(pos);
}

bool Refiller::FlushPending() {
    Fill.ChooseScan(Path);
    Fill.Bind(OutBuf, &OutCount, BufSize);
    for (;;) {
        if (!RunSteps()) return true;
        if (State.Ending == EndStage::Closed) return false;
        EndOfInput();
    }
}

void Refiller::EndOfInput() {
    // The input's last line may lack its line end: it ends here as if it had one.
    if (State.Ending == EndStage::Input) {
        State.Ending = EndStage::LastLineEnded;
        if (State.Reading == Phase::Kept) {
            // A last line with nothing passed of it is no line, as in every other place.
            if (State.Kept.AnyPut()) {
                KeptLineEnds();
            } else {
                State.Reading = Phase::Head;
            }
            return;
        }
        if (State.Reading == Phase::Head) {
            RefillScan::CommentMarkEndsLine(State.Head);
            if (State.Head.State != HeadState::None) {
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

bool Refiller::ReadBlock(uint32_t& pos) {
    const uint32_t end = BytesRead;
    while (pos < end) {
        const Flow flow = State.Reading == Phase::Head   ? ReadHead(pos)
                          : State.Reading == Phase::Kept ? CopyKept(pos)
                                                         : Flow::Go;
        if (flow != Flow::Go) return flow == Flow::Event;
        if (State.Reading != Phase::Text) continue;
        const uint32_t run = Scan.CleanRun(pos, end);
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

Refiller::Flow Refiller::CopyKept(uint32_t& pos) {
    switch (State.Kept.CopyNext(Scan, Fill, pos)) {
        case RefillKept::CopyResult::Taken:
            return Flow::Go;
        case RefillKept::CopyResult::Wait:
            return Flow::Wait;
        case RefillKept::CopyResult::Ended:
            KeptLineEnds();
            return Flow::Event;
        case RefillKept::CopyResult::Full:
            return Flow::Event;
    }
    return Flow::Go;
}

void Refiller::KeptLineEnds() {
    Plan(Step::KeptLineEnd);
    State.Reading = Phase::Head;
    State.AtLineStart = true;
    State.Head.Restart();
}

Refiller::Flow Refiller::ReadHead(uint32_t& pos) {
    if (State.AtLineStart) {
        const Flow start = StartLine(pos);
        if (start != Flow::Go || State.Reading == Phase::Kept) return start;
    }
    switch (Scan.HeadByte(State.Head, pos, State.Kept.InBlockComment())) {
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
    if (State.Kept.Outside() && Scan.PlainLineAt(pos)) {
        State.AtLineStart = false;
        return Flow::Go;
    }
    if (!Scan.PassDropped(pos)) return Flow::Wait;
    switch (State.Kept.ClassifyLine(Scan, pos)) {
        case LineClass::Wait:
            return Flow::Wait;
        case LineClass::Kept:
            // A line kept as it is ends the paragraph before it.
            State.AtLineStart = false;
            State.Kept.LineBegins();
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
        const int endBytes = Scan.LineEndAt(pos);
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
        const Utf8::Char ch = Scan.NextChar(pos);
        if (ch.Bytes == 0) return Flow::Wait;  // the character's end comes with the next block
        if (ch.Passed && TextRun(InBuf + pos, ch.Bytes) == 0) return Flow::Event;
        if (ch.Passed && State.Sentences.Spacing()) State.Sentences.TrackChar(InBuf + pos, ch.Bytes);
        Scan.CountPassed(ch);
        pos += ch.Bytes;
    } else {
        ++pos;  // dropped: the other bytes below 32, and from 128 up unless UTF-8
    }
    return Flow::Go;
}

void Refiller::TextLineEnds(uint32_t& pos, uint32_t end) {
    InputLineEnds();
    // DOS text's LF behind the CR is dropped.
    if (pos < end && InBuf[pos] == Lf && !Scan.LfOnlyText()) ++pos;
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
        state.Kept.InBlockComment() || state.PrevBlanks > mostBlanks) {
        return false;
    }
    return Scan.BlanksThenPlain(pos, end, state.PrevBlanks);
}

bool Refiller::RunSteps() {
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
        case Step::Replay:
            return Hold.Replay(InBuf, Fill);
        case Step::CloseLine:
            Fill.FinishLine();
            return true;
        case Step::EmptyLine:
            Fill.EmitLine(State.Head.Prefix.data(), State.Head.PrefixBytes);
            State.Head.Restart();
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
    if (!Hold.Holding()) return Fill.FeedAscii(InBuf + pos, count);
    return Hold.TakeInBlock(pos, count) ? count : TextRun(InBuf + pos, count);
}

uint32_t Refiller::TextRun(const uint8_t* text, uint32_t count) {
    if (!Hold.Holding()) return Fill.Feed(text, count);
    const uint32_t taken = Hold.Copy(InBuf, text, count);
    // A first line longer than the hold: its lines go out with the lead a one-line
    // paragraph's would have.
    if (taken < count) ReleaseHold(State.OwnLeadBlanks);
    return taken;
}

void Refiller::SetContinuation(uint32_t blanks) {
    Fill.SetContinuation(State.ParaPrefix.data(), State.ParaPrefixBytes, std::min(blanks, MaxLeadBlanks));
}

void Refiller::ReleaseHold(uint32_t blanks) {
    SetContinuation(blanks);
    Hold.Release();
    Plan(Step::Replay);
}

void Refiller::CloseParagraph() {
    if (!State.ParaOpen) return;
    State.ParaOpen = false;
    if (Hold.Holding()) ReleaseHold(State.OwnLeadBlanks);
    Plan(Step::CloseLine);
}

void Refiller::LineBegins() {
    const uint32_t blanks = State.Head.LeadingBlanks();
    const bool listItem = State.Head.State == HeadState::Blanks;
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
            if (Hold.Holding()) {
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
    const bool listItem = State.Head.State == HeadState::Blanks;
    State.OwnLeadBlanks = listItem ? indent + blanks + State.Head.TextBytes : State.LineBlanks;
    // The first line's list mark, which its replay keeps with the word behind it.
    Hold.Begin(listItem ? State.Head.TextBytes : 0);
}

void Refiller::InputLineEnds() {
    if (Hold.Holding()) {
        Hold.DropTrailingBlanks(InBuf);
    } else {
        Fill.EndInputLine();
    }
    State.PrevBlanks = State.LineBlanks;
    State.Sentences.LineEnds();
    State.Reading = Phase::Head;
    State.AtLineStart = true;
    State.Head.Restart();
}

void Refiller::EmptyLineEnds() {
    CloseParagraph();
    Plan(Step::EmptyLine);
    State.AtLineStart = true;
}
