#pragma once
// The refill: hard-wrapped lines joined into paragraphs and laid out again to the line
// length. Paragraphs end at empty lines, at a change of quote depth or of the lines'
// leading blanks, and before a list item; quoted mail keeps its quote marks on every line.

#include <array>
#include <cstdint>

#include "engine/BlockFilter.h"
#include "engine/RefillLines.h"
#include "platform/services/FileLayer.h"

class Refiller : public BlockFilter {
public:
    // The paragraph's first line waits here until its second line tells the lead of the
    // lines after the first; a longer first line is laid out as a one-line paragraph's.
    static constexpr uint32_t HoldCapacity = 65536;
    // A list mark's number has at most this many digits.
    static constexpr uint32_t MaxMarkDigits = 9;

    void Init();
    // The refill set up for a line length, an indent and the UTF-8 mode, as the end of
    // Init does; every other field starts afresh.
    void SetupRefill(int16_t lineLength, uint16_t indentSize, bool utf8);
    void ProcessBlock() override;
    bool FlushPending() override;

    // The text form is the file layer's, known once the input's first block was read; a
    // test or a benchmark puts its own answer here.
    bool (*TextFormIsLfOnly)() = LfOnlyText;

private:
    enum class Phase : uint8_t { Head = 0, Text = 1 };
    enum class Mark : uint8_t { None = 0, Digits = 1, Symbol = 2, Blanks = 3 };
    enum class HeadResult : uint8_t { Taken = 0, Wait = 1, Empty = 2, Complete = 3 };
    // The work an event leaves for the output, done in order as the output has room.
    enum class Step : uint8_t {
        Replay = 0,
        CloseLine = 1,
        EmptyLine = 2,
        Open = 3,
        JoinBlank = 4,
        HeadText = 5
    };

    // The start of the line being read: its quote marks, the blanks behind them and the
    // bytes that may make a list mark, which are the line's first text.
    struct LineHead {
        std::array<uint8_t, MaxPrefixBytes> Prefix{};  // up to and with the last '>'
        uint32_t PrefixBytes = 0;
        uint32_t Depth = 0;
        uint32_t Blanks = 0;
        bool SeenAny = false;
        Mark MarkState = Mark::None;
        std::array<uint8_t, MaxMarkDigits + 1 + MaxLeadBlanks> Text{};
        uint32_t TextBytes = 0;
        // The one blank behind the last '>' belongs to the prefix.
        bool PrefixBlank() const { return PrefixBytes > 0 && Blanks > 0; }
        uint32_t LeadingBlanks() const { return Blanks - (PrefixBlank() ? 1 : 0); }
    };

    bool RunPending();
    bool RunStep(Step step);
    void Plan(Step step) { Steps[StepCount++] = step; }
    bool Scan(uint32_t& pos);
    HeadResult HeadStep(uint32_t& pos);
    // Whether a line beginning with first joins the paragraph with nothing to tell.
    bool RunsOnPlainly(uint8_t first) const;
    HeadResult HeadPrintable(uint32_t& pos, uint8_t c);
    // 0 when the CR at pos ends no line (a CR of LF-only text's own); -1 when the block
    // ends before it can be told.
    int LineEndAt(uint32_t pos) const;
    uint32_t CleanRun(uint32_t pos, uint32_t end) const;
    uint32_t TextRun(const uint8_t* text, uint32_t count);
    uint32_t BlockTextRun(uint32_t pos, uint32_t count);
    // Copies held text that lies in the block into the hold, before the block is reused.
    void KeepHeldText();
    const uint8_t* HeldText() const { return HoldInBlock ? InBuf + HoldFrom : Hold.data(); }

    void LineBegins();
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
    LineFill Fill;

    Phase Reading = Phase::Head;
    LineHead Head;
    uint32_t HeadTextPos = 0;
    uint32_t LineBlanks = 0;  // the leading blanks of the line being read

    bool ParaOpen = false;
    bool AnyParagraph = false;
    std::array<uint8_t, MaxPrefixBytes> ParaPrefix{};
    uint32_t ParaPrefixBytes = 0;
    uint32_t ParaDepth = 0;
    uint32_t ParaLines = 0;      // 1, or 2 for two or more
    uint32_t PrevBlanks = 0;     // the leading blanks of the paragraph's last line
    uint32_t OwnRuleBlanks = 0;  // the lead of a one-line paragraph's later lines

    bool Holding = false;
    // Never read before written, and left out of the object's initialisation.
    std::array<uint8_t, HoldCapacity> Hold;
    uint32_t HoldBytes = 0;
    // The held text lies in the block from HoldFrom on, not (yet) in the hold.
    bool HoldInBlock = false;
    uint32_t HoldFrom = 0;
    uint32_t ReplayPos = 0;

    std::array<Step, 8> Steps{};
    uint32_t StepCount = 0;
    uint32_t StepPos = 0;
    uint8_t EndStage = 0;
};
