#pragma once
// The refill's even fill: a paragraph's text is gathered whole, its breaks are chosen
// together for the least ragged right edge, and its lines are put out. A line's cost is the
// square of the columns it leaves short of the line length; the breaks chosen give the
// least sum, the paragraph's last line free unless it holds one word alone (and is not the
// first), a word wider than its columns left free on its own line. Of equal sums the one with the
// longest first line wins, then the longest second, and so on. With no line length (the
// unwrap), every paragraph is one line.
//
// A paragraph whose text passes the gather's bytes is filled in pieces: when the gather is
// full, every line but the last of what it holds goes out, and the last line's words begin
// the next piece.

#include <array>
#include <cstdint>

#include "engine/LineLimits.h"
#include "engine/refill/EvenBreaks.h"
#include "engine/refill/LineFill.h"
#include "engine/refill/LineOutput.h"
#include "engine/reflow/ScanPaths.h"

class EvenFill {
public:
    static constexpr uint32_t GatherCapacity = EvenBreaks::GatherCapacity;
    static constexpr uint32_t MaxWords = EvenBreaks::MaxWords;

    // lineLength 0: no line length, a paragraph a line.
    // The scan of words and breaks in ASCII text: the widest this processor has unless
    // the refill chooses another.
    void ChooseScan(ScanPath path) { Path = path; }
    void Setup(int16_t lineLength, bool utf8);
    void Bind(uint8_t* out, uint16_t* outCount, uint16_t outSize) { Output.Bind(out, outCount, outSize); }
    // Puts out what waits: the spill, then the lines chosen; true when nothing is left.
    bool Drain() { return Output.Drain() && (!Emitting || EmitLines()); }
    bool Blocked() const { return Output.Blocked() || Emitting; }

    void StartParagraph(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks);
    void SetContinuation(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks);
    uint32_t Feed(const uint8_t* text, uint32_t count) {
        if (Blocked()) return 0;
        return Utf8Text ? FeedUtf8(text, count) : FeedAscii(text, count);
    }
    uint32_t FeedAscii(const uint8_t* text, uint32_t count) { return Blocked() ? 0 : TakeAscii(text, count); }
    // The input line ended: the word ends and the blanks behind it are dropped.
    void EndInputLine() {
        EndWord();
        DropTrailingBlanks();
        Glue = 0;
    }
    // The blanks that join the next line's text to the word before it.
    void JoinBlanks(uint32_t count) {
        EndInputLine();
        Glue = count;
        PrevWide = false;
    }
    // The mark fed so far and the word that comes next are one word: no break between.
    void GlueNextWord() { GlueNext = WordCount > 0; }
    void FinishLine();
    void EmitLine(const uint8_t* bytes, uint32_t count) { Output.EmitLine(bytes, count); }
    uint32_t EmitRun(const uint8_t* bytes, uint32_t count) { return Output.EmitRun(bytes, count); }

private:
    uint32_t TakeAscii(const uint8_t* text, uint32_t count);
    // The words of the ASCII text just copied to the gather, from byte from up to end.
    template <class Scan>
    void FindWords(uint32_t from, uint32_t end);
    // TakeAscii and its search for words on one scan: TakeAsciiKernel builds each scan's copy.
    template <class Scan>
    uint32_t TakeAsciiOn(const uint8_t* text, uint32_t count);
    struct TakeAsciiKernel;
    uint32_t FeedUtf8(const uint8_t* text, uint32_t count);
    // The gather has bytes free for bytes more behind the blanks the next line's text is
    // joined with; false when the piece had to go out first.
    bool HasFreeBytes(uint32_t bytes);
    // The blanks that join a line's text to the word before go into the gather.
    void PutGlue();
    // A word begins at col, its start written where its end will be; behind a list item's
    // mark it goes on with the mark's word.
    void BeginWord(uint32_t col);
    void EndWordAt(uint32_t at, uint32_t col) {
        ColEnds[WordCount] = static_cast<uint16_t>(col);
        TextEnds[WordCount++] = static_cast<uint16_t>(at);
    }
    uint32_t LastWordEnd() const { return WordCount > 0 ? TextEnds[WordCount - 1] : 0; }
    void DropTrailingBlanks();
    void EndWord() {
        if (!InWord) return;
        InWord = false;
        EndWordAt(TextBytes, Cols);
    }
    uint32_t WordTextStart(uint32_t word) const {
        if (word == 0) return ColStarts[0];
        return TextEnds[word - 1] + ColStarts[word] - ColEnds[word - 1];
    }
    uint32_t LeadColumns() const;
    // Chooses the breaks of the words gathered.
    void ChooseBreaks();
    // The gather is full: what must go out goes, and what stays moves to the front once it
    // has.
    void PutPiece();
    bool EmitLines();
    // The line that word EmitFrom begins, or the piece's part put out without its line's
    // end: its bytes to put out.
    void NextLine();
    void MoveToFront();
    void ClearParagraph();

    uint32_t LineLength = 75;  // 0: none
    bool Utf8Text = false;
    LineOutput Output;

    std::array<uint8_t, MaxLeadBytes> FirstLead{};
    uint32_t FirstLeadBytes = 0;
    std::array<uint8_t, MaxLeadBytes> ContLead{};
    uint32_t ContLeadBytes = 0;
    // The piece's first line is the paragraph's first; or it begins with no lead at all,
    // its word's start having gone out already.
    bool FirstLineHere = true;
    bool LeadOut = false;

    // Never read before written, and left out of the object's initialisation, so that only
    // the pages a paragraph uses are taken. The search for blanks reads whole chunks of 64
    // bytes, past the last byte written.
    static constexpr uint32_t ScanChunkBytes = TextChunks::Mask64Bytes;
    std::array<uint8_t, GatherCapacity + ScanChunkBytes> Text;
    // Each word's place in the gather: its first column (behind the blanks before it) and
    // one past its last, and one past its last byte. Columns and bytes both count from the
    // piece's start, where a blank takes a byte and a column.
    std::array<uint16_t, MaxWords> ColStarts;
    std::array<uint16_t, MaxWords> ColEnds;
    std::array<uint16_t, MaxWords> TextEnds;
    EvenBreaks Breaks;
    uint32_t TextBytes = 0;
    uint32_t Cols = 0;
    uint32_t WordCount = 0;
    bool InWord = false;
    // The blanks that join the next line's text, not yet in the gather; dropped where a
    // line breaks. The blanks of a line's own go in as they come, and those at its end are
    // dropped once it ends; while lines go out, once they have.
    uint32_t Glue = 0;
    bool DropBlanks = false;
    bool GlueNext = false;
    bool PrevWide = false;
    // The piece's first word went out in part: it stands alone on its line, whatever its
    // width.
    bool FirstWordInPart = false;

    // The lines being put out: those that words EmitFrom up to EmitTo begin, each with its
    // line end, all on one line when OneLine; then PartBytes of the gather's start without
    // a line end. Then the gather keeps what it holds from KeepBytes on, or starts afresh.
    enum class After : uint8_t { Keep = 0, Clear = 1 };
    bool Emitting = false;
    uint32_t EmitFrom = 0;
    uint32_t EmitTo = 0;
    bool OneLine = false;
    uint32_t PartFrom = 0;
    uint32_t PartBytes = 0;
    After Then = After::Clear;
    uint32_t KeepWord = 0;
    uint32_t KeepBytes = 0;
    uint32_t KeepCols = 0;
    // The line being put out: its lead, its text and whether its end follows; the section
    // being written and how far.
    enum class LineSection : uint8_t { Between = 0, Lead = 1, Text = 2, End = 3 };
    const uint8_t* LineLead = nullptr;
    uint32_t LineLeadBytes = 0;
    uint32_t LineFrom = 0;
    uint32_t LineTo = 0;
    bool LineEnds = false;
    LineSection Section = LineSection::Between;
    uint32_t SectionPos = 0;
    ScanPath Path = BestScanPath();
};
