#pragma once
// The refill: hard-wrapped lines joined into paragraphs and laid out again to the line
// length. Paragraphs end at empty lines, at a change of prefix (quote depth, comment mark)
// or of the lines' leading blanks, and before a list item; quoted mail keeps its quote
// marks on every line, and a code comment its comment marks. Code and layout are kept as
// they are, line for line: fenced blocks, table rows, rules, a mail's signature and the
// first and last lines of a block comment.

#include <array>
#include <cstdint>

#include "engine/BlockFilter.h"
#include "engine/refill/LineFills.h"
#include "engine/refill/RefillSentences.h"
#include "engine/reflow/ScanPaths.h"
#include "platform/services/FileLayer.h"
#include "platform/services/RunTypes.h"

class Refiller : public BlockFilter {
public:
    // The paragraph's first line waits here until its second line tells the lead of the
    // lines after the first; a longer first line is laid out as a one-line paragraph's.
    static constexpr uint32_t HoldCapacity = 65536;
    // A list mark's number has at most this many digits.
    static constexpr uint32_t MaxMarkDigits = 9;
    // The text's tab and quote mark, as the refill reads them.
    static constexpr uint8_t Tab = RefillTab;
    static constexpr uint8_t Quote = '>';

    void Init();
    // The refill set up for a line length and an indent, as the end of Init does, with the
    // run's reading (UTF-8 or bytes) and its fill; every other field starts afresh.
    void SetupRefill(int16_t lineLength, uint16_t indentSize, const RunOptions& options);
    void ProcessBlock() override;
    bool FlushPending() override;

    // The text form is the file layer's, known once the input's first block was read; a
    // test or a benchmark puts its own answer here.
    bool (*TextFormIsLfOnly)() = LfOnlyText;
    // The scan of clean runs, words and breaks: the widest this processor has, or one a
    // test chooses.
    ScanPath Path = BestScanPath();

private:
    enum class Phase : uint8_t { Head = 0, Text = 1, Kept = 2 };
    // What a line's start shows: it is kept as it is, it is refilled, or the block ends
    // before that can be told.
    enum class LineClass : uint8_t { Refilled = 0, Kept = 1, Wait = 2 };
    // What the line's head has read: its prefix and blanks only, a list mark's digits or
    // symbol, a list mark with the blanks behind it, or a run of one comment character.
    enum class Mark : uint8_t { None = 0, Digits = 1, Symbol = 2, Blanks = 3, Comment = 4 };
    enum class HeadResult : uint8_t { Taken = 0, Wait = 1, Empty = 2, Complete = 3 };
    // The work an event leaves for the output, done in order as the output has room.
    enum class Step : uint8_t {
        Replay = 0,
        CloseLine = 1,
        EmptyLine = 2,
        Open = 3,
        JoinBlank = 4,
        HeadText = 5,
        KeptLineEnd = 6
    };
    // Each event is drained before the next is read, and plans at most four steps: the
    // replay and close of the paragraph before, the open of the next and its head's text.
    static constexpr uint32_t MaxSteps = 8;

    // The start of the line being read: its prefix (quote marks, or a comment mark with
    // the blanks before it), the blanks behind it and the bytes that may make a list mark or
    // a comment mark, which are the line's first text until they prove to be one.
    struct LineHead {
        std::array<uint8_t, MaxPrefixBytes> Prefix{};  // up to and with the last '>' or the mark
        uint32_t PrefixBytes = 0;
        uint32_t Depth = 0;
        bool Comment = false;  // the prefix is a comment mark's
        uint32_t Blanks = 0;
        bool SeenAny = false;
        Mark MarkState = Mark::None;
        std::array<uint8_t, MaxMarkDigits + 1 + MaxLeadBlanks> Text{};
        uint32_t TextBytes = 0;
        // The one blank behind the last '>' or the comment mark belongs to the prefix.
        bool PrefixBlank() const { return PrefixBytes > 0 && Blanks > 0; }
        uint32_t LeadingBlanks() const { return Blanks - (PrefixBlank() ? 1 : 0); }
    };

    bool RunPending();
    bool RunStep(Step step);
    void Plan(Step step) { State.Steps[State.StepCount++] = step; }
    // Reads the block from pos on as far as the output has room; false when the block is used up.
    bool ReadBlock(uint32_t& pos);
    // What a step of the reading leaves: go on reading, wait for the next block, or drain
    // what an event planned before reading on.
    enum class Flow : uint8_t { Go = 0, Wait = 1, Event = 2 };
    static Flow FromKeptStep(HeadResult step);
    Flow ReadHead(uint32_t& pos);
    // The start of a line: told plain at a glance, or classified as kept or refilled.
    Flow StartLine(uint32_t& pos);
    // A byte of the line's text that no clean run takes: a line end, a tab, a character
    // from 128 up, or a dropped byte.
    Flow TextByte(uint32_t& pos, uint32_t end);
    void TextLineEnds(uint32_t& pos, uint32_t end);
    HeadResult HeadStep(uint32_t& pos);
    // Whether the line that begins at pos joins the paragraph with nothing to tell but the
    // leading blanks of the line before.
    bool RunsOnPlainly(uint32_t pos, uint32_t end) const;
    HeadResult HeadPrintable(uint32_t& pos, uint8_t c);
    // The head before any mark: blanks, quote marks, or the first byte of a mark.
    HeadResult HeadBeforeMark(uint32_t& pos, uint8_t c);
    // A byte of what may be a mark goes to the head's text.
    HeadResult AddHeadText(uint32_t& pos, uint8_t byte, Mark next);
    // A tab among the blanks and quote marks before the line's text: to the next stop.
    void TabStop();
    // The characters a comment mark is a run of (a '*' only inside a block comment), and
    // how long a run must be to make one.
    bool IsCommentMark(int c) const {
        return c == '#' || c == ';' || c == '%' || c == '/' || c == '-' || (c == '*' && State.InBlockComment);
    }
    static uint32_t LeastCommentMark(int c) { return c == '/' || c == '-' ? 2 : 1; }
    // Whether c may begin or go on with a comment mark here, and whether the run read so
    // far is one.
    bool BeginsCommentMark(uint8_t c) const;
    bool CommentMarkComplete() const;
    // The comment mark read becomes the prefix, with the blanks before it; false when the
    // prefix has no room for them, and the mark is text.
    bool TakeCommentPrefix();
    void CommentMarkEndsLine();
    // 0 when the CR at pos ends no line (a CR of LF-only text's own); -1 when the block
    // ends before it can be told.
    int LineEndAt(uint32_t pos) const;
    uint32_t CleanRun(uint32_t pos, uint32_t end) const;
    uint32_t TextRun(const uint8_t* text, uint32_t count);
    uint32_t BlockTextRun(uint32_t pos, uint32_t count);
    // Lines kept as they are: the class of the line that begins at pos, which also moves
    // in and out of fences, block comments and the signature.
    LineClass ClassifyLine(uint32_t pos);
    // Inside a fence, a line of at least as many of its character closes it.
    LineClass InsideFence(uint32_t at, int c);
    // Outside a fence, a signature and a block comment: a fence, a table row, a rule, a
    // comment banner or a block comment's start, told from the line's first kept c at at.
    LineClass ClassifyText(uint32_t at, int c, bool quoted);
    static constexpr int LineEndChar = -1;
    static constexpr int BlockEndChar = -2;
    // The kept character at pos, the dropped bytes before it passed over: its first byte,
    // or LineEndChar, or BlockEndChar where the block ends before it is told.
    // The UTF-8 bytes passed over that are no UTF-8 are counted in notUtf8, when given.
    int PeekKept(uint32_t& pos, uint64_t* notUtf8 = nullptr) const;
    // The same for the line being classified: the block's end ends a line that begins the
    // block, which no later block shows more of.
    int Next(uint32_t& pos) const;
    void SkipKept(uint32_t& pos) const;
    // Passes over the bytes the mode drops at a line's start; false when the block ends
    // first.
    bool PassDropped(uint32_t& pos);
    // How many of mark stand in a row from pos, which moves past them; -1 to wait for the
    // next block.
    int RunOf(uint32_t& pos, int mark) const;
    // The line from pos is "-- " and nothing else.
    LineClass IsSignature(uint32_t pos) const;
    // The rest of the line from pos is blanks and mark alone, three of it or more.
    LineClass RuleRest(uint32_t pos, int mark) const;
    // A comment mark at pos and a rule behind it: a banner, kept as it is.
    LineClass CommentBanner(uint32_t pos, int mark) const;
    // Whether the rest of the line from pos holds "*/"; Wait for the next block.
    LineClass HoldsCommentEnd(uint32_t pos, bool& holds) const;
    // A step through a kept line's bytes: Taken to go on, Wait for the next block,
    // Complete when the output must be drained first or the line has ended.
    HeadResult KeptStep(uint32_t& pos);
    void KeptLineEnds();
    // Copies held text that lies in the block into the hold, before the block is reused.
    void KeepHeldText();
    const uint8_t* HeldText() const { return State.HoldInBlock ? InBuf + State.HoldFrom : Hold.data(); }

    void LineBegins();
    // The line's prefix lets it join the open paragraph.
    bool SamePrefix() const;
    void EmptyLineEnds();
    void InputLineEnds();
    void CloseParagraph();
    void OpenParagraph();
    void ReleaseHold(uint32_t blanks);
    void SetContinuation(uint32_t blanks);
    void EndOfInput();
    void ResetHead();

    uint16_t IndentSize = 0;
    bool Utf8Text = false;
    bool LfOnly = false;
    LineFills Fill;

    // Where the end of the input has taken the refill: not there yet, its last line ended
    // as if it had a line end, the last paragraph closed.
    enum class EndStage : uint8_t { Input = 0, LastLineEnded = 1, Closed = 2 };

    // All that a run changes as it reads, but the hold's bytes: one value, so that a run
    // starts from all of it afresh by one assignment.
    struct RunState {
        Phase Reading = Phase::Head;
        LineHead Head;
        uint32_t HeadTextPos = 0;
        uint32_t LineBlanks = 0;  // the leading blanks of the line being read

        bool ParaOpen = false;
        bool AnyParagraph = false;
        std::array<uint8_t, MaxPrefixBytes> ParaPrefix{};
        uint32_t ParaPrefixBytes = 0;
        uint32_t ParaDepth = 0;
        // A comment paragraph joins only lines with the same mark behind the same blanks:
        // the first line's prefix up to its mark.
        bool ParaComment = false;
        uint32_t ParaMarkBytes = 0;
        uint32_t ParaLines = 0;      // 1, or 2 for two or more
        uint32_t PrevBlanks = 0;     // the leading blanks of the paragraph's last line
        uint32_t OwnRuleBlanks = 0;  // the lead of a one-line paragraph's later lines

        // Inside a block comment a '*' and a blank are a comment mark, not a list mark.
        bool InBlockComment = false;
        // Lines kept as they are: inside a fence up to one of at least as many of the same
        // character, and every line from a signature on.
        bool AtLineStart = true;
        uint32_t ClassStart = 0;
        bool InFence = false;
        uint8_t FenceChar = 0;
        uint32_t FenceBytes = 0;
        bool InSignature = false;
        // The kept line being copied has put out a character: at the input's end it ends.
        bool KeptAny = false;
        RefillSentences Sentences;

        bool Holding = false;
        uint32_t HoldBytes = 0;
        // The held text lies in the block from HoldFrom on, not (yet) in the hold.
        bool HoldInBlock = false;
        uint32_t HoldFrom = 0;
        uint32_t ReplayPos = 0;
        // The held line's first bytes that are its list mark, with the blanks behind it.
        uint32_t HeldMarkBytes = 0;

        std::array<Step, MaxSteps> Steps{};
        uint32_t StepCount = 0;
        uint32_t StepPos = 0;
        EndStage Ending = EndStage::Input;
    };
    RunState State;
    // Never read before written, and left out of the object's initialisation, so that its
    // pages are only taken by a run in join mode.
    std::array<uint8_t, HoldCapacity> Hold;
};
