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
#include "engine/refill/RefillHold.h"
#include "engine/refill/RefillKept.h"
#include "engine/refill/RefillScan.h"
#include "engine/refill/RefillSentences.h"
#include "engine/reflow/ScanPaths.h"
#include "platform/services/FileLayer.h"
#include "platform/services/RunTypes.h"

class Refiller : public BlockFilter {
public:
    // The text's tab and quote mark, as the refill reads them.
    static constexpr uint8_t Tab = RefillScan::Tab;
    static constexpr uint8_t Quote = RefillScan::Quote;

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
    using LineClass = RefillKept::LineClass;
    using HeadState = RefillScan::HeadState;
    using HeadResult = RefillScan::HeadResult;
    using LineHead = RefillScan::LineHead;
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

    bool RunSteps();
    bool RunStep(Step step);
    void Plan(Step step) { State.Steps[State.StepCount++] = step; }
    // Reads the block from pos on as far as the output has room; false when the block is used up.
    bool ReadBlock(uint32_t& pos);
    // What a turn of the reading leaves: go on reading, wait for the next block, or drain
    // what an event planned before reading on.
    enum class Flow : uint8_t { Go = 0, Wait = 1, Event = 2 };
    Flow ReadHead(uint32_t& pos);
    // The start of a line: told plain at a glance, or classified as kept or refilled.
    Flow StartLine(uint32_t& pos);
    // A byte of the line's text that no clean run takes: a line end, a tab, a character
    // from 128 up, or a dropped byte.
    Flow TextByte(uint32_t& pos, uint32_t end);
    void TextLineEnds(uint32_t& pos, uint32_t end);
    // Whether the line that begins at pos joins the paragraph with nothing to tell but the
    // leading blanks of the line before.
    bool RunsOnPlainly(uint32_t pos, uint32_t end) const;
    // A kept line's next bytes.
    Flow CopyKept(uint32_t& pos);
    void KeptLineEnds();
    uint32_t TextRun(const uint8_t* text, uint32_t count);
    uint32_t BlockTextRun(uint32_t pos, uint32_t count);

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

    uint16_t IndentSize = 0;
    bool Utf8Text = false;
    LineFills Fill;
    // The block as the refill reads it, bound at each block.
    RefillScan Scan;

    // Where the end of the input has taken the refill: not there yet, its last line ended
    // as if it had a line end, the last paragraph closed.
    enum class EndStage : uint8_t { Input = 0, LastLineEnded = 1, Closed = 2 };

    // All that a run changes as it reads, but the hold: one value, so that a run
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
        uint32_t OwnLeadBlanks = 0;  // the lead of a one-line paragraph's later lines

        bool AtLineStart = true;
        RefillKept Kept;
        RefillSentences Sentences;

        std::array<Step, MaxSteps> Steps{};
        uint32_t StepCount = 0;
        uint32_t StepPos = 0;
        EndStage Ending = EndStage::Input;
    };
    RunState State;
    // The paragraph's first line, until its second tells the lead of the lines after it.
    RefillHold Hold;
};
