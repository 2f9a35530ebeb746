#include "engine/refill/EvenFill.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/reflow/TextChunks.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

constexpr uint8_t LineEnd[LineEndBytes] = {Cr, Lf};

}  // namespace

void EvenFill::Setup(int16_t lineLength, bool utf8) {
    LineLength = static_cast<uint32_t>(std::max<int16_t>(lineLength, 0));
    Utf8Text = utf8;
    Output.Reset();
    FirstLeadBytes = ContLeadBytes = 0;
    Emitting = false;
    ClearParagraph();
}

void EvenFill::ClearParagraph() {
    TextBytes = Cols = WordCount = Glue = 0;
    InWord = GlueNext = PrevWide = FirstWordInPart = LeadOut = DropBlanks = false;
    FirstLineHere = true;
}

void EvenFill::StartParagraph(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
    ClearParagraph();
    FirstLeadBytes = LineFill::WriteLead(FirstLead.data(), prefix, prefixBytes, blanks);
    // Until a second line tells another, the later lines begin as the first does.
    ContLeadBytes = FirstLeadBytes;
    std::memcpy(ContLead.data(), FirstLead.data(), FirstLeadBytes);
}

void EvenFill::SetContinuation(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
    ContLeadBytes = LineFill::WriteLead(ContLead.data(), prefix, prefixBytes, blanks);
}

bool EvenFill::HasFreeBytes(uint32_t bytes) {
    if (TextBytes + Glue + bytes <= GatherCapacity) return true;
    PutPiece();
    return false;
}

void EvenFill::PutGlue() {
    std::memset(Text.data() + TextBytes, Blank, Glue);
    TextBytes += Glue;
    Cols += Glue;
    Glue = 0;
}

void EvenFill::BeginWord(uint32_t col) {
    InWord = true;
    if (GlueNext) {
        // The list mark and the word behind it: one word, the blanks between them its own.
        GlueNext = false;
        --WordCount;
        return;
    }
    ColStarts[WordCount] = static_cast<uint16_t>(col);
}

void EvenFill::DropTrailingBlanks() {
    if (InWord) return;
    // While lines go out, their bytes and what the gather keeps stay as they are.
    if (Emitting) {
        DropBlanks = true;
        return;
    }
    TextBytes = LastWordEnd();
    Cols = WordCount > 0 ? ColEnds[WordCount - 1] : 0;
}

template <class Scan>
[[gnu::always_inline]] inline void EvenFill::FindWords(uint32_t from, uint32_t end) {
    // The run's words from where their blanks begin and end, 64 bytes at a time: each word's
    // start is a letter behind a blank, its end a blank behind a letter, and they take
    // turns, so that the starts and ends of each 64 are each written in a row of their own. In
    // ASCII a byte is a column, so a column is the byte's place less what the letters
    // before took more.
    const uint32_t lag = TextBytes - Cols;
    bool inWord = InWord;
    for (uint32_t at = from; at < end; at += ScanChunkBytes) {
        const uint8_t* const chunk = Text.data() + at;
        const uint64_t blanks = TextChunks::BlankMask64<Scan>(chunk);
        const uint32_t span = std::min(ScanChunkBytes, end - at);
        const uint64_t inSpan = span == ScanChunkBytes ? ~uint64_t{0} : (uint64_t{1} << span) - 1;
        const uint64_t letters = ~blanks & inSpan;
        const uint64_t behindLetter = letters << 1 | (inWord ? 1 : 0);
        uint64_t starts = letters & ~behindLetter;
        uint64_t ends = ~letters & behindLetter & inSpan;
        if (GlueNext && starts != 0) {
            // The word behind a list item's mark joins the mark's.
            BeginWord(0);
            starts &= starts - 1;
            inWord = true;
        }
        uint32_t word = WordCount + (inWord ? 1 : 0);
        for (; starts != 0; starts &= starts - 1) {
            ColStarts[word++] =
                static_cast<uint16_t>(at + static_cast<uint32_t>(std::countr_zero(starts)) - lag);
        }
        for (word = WordCount; ends != 0; ends &= ends - 1) {
            const uint32_t place = at + static_cast<uint32_t>(std::countr_zero(ends));
            ColEnds[word] = static_cast<uint16_t>(place - lag);
            TextEnds[word++] = static_cast<uint16_t>(place);
        }
        WordCount = word;
        inWord = (letters >> (span - 1) & 1) != 0;
    }
    InWord = inWord;
}

template <class Scan>
[[gnu::always_inline]] inline uint32_t EvenFill::TakeAsciiOn(const uint8_t* text, uint32_t count) {
    uint32_t pos = 0;
    while (pos < count && !Blocked()) {
        if (!HasFreeBytes(1)) continue;
        PutGlue();
        const uint32_t from = TextBytes;
        const uint32_t taken = std::min(count - pos, GatherCapacity - from);
        std::memcpy(Text.data() + from, text + pos, taken);
        FindWords<Scan>(from, from + taken);
        TextBytes += taken;
        Cols += taken;
        PrevWide = false;
        pos += taken;
    }
    return pos;
}

struct EvenFill::TakeAsciiKernel {
    template <class Scan>
    [[gnu::always_inline]] static uint32_t Run(EvenFill& fill, const uint8_t* text, uint32_t count) {
        return fill.TakeAsciiOn<Scan>(text, count);
    }
};

uint32_t EvenFill::TakeAscii(const uint8_t* text, uint32_t count) {
    return RunOnScan<TakeAsciiKernel>(Path, *this, text, count);
}

uint32_t EvenFill::FeedUtf8(const uint8_t* text, uint32_t count) {
    uint32_t pos = 0;
    while (pos < count && !Blocked()) {
        if (text[pos] < 128) {
            const uint32_t runEnd = pos + TextChunks::AsciiRun(text + pos, count - pos);
            pos += TakeAscii(text + pos, runEnd - pos);
            if (pos < runEnd) break;
            continue;
        }
        const Utf8::Char ch = Utf8::NextChar(text + pos, count - pos);
        const uint32_t charBytes = std::max<uint32_t>(ch.Bytes, 1);
        // A line may break between two wide characters, as East Asian text without blanks
        // has them; a zero-width character stays with the one before it.
        if (ch.Columns == 2 && PrevWide && InWord) EndWord();
        if (!HasFreeBytes(charBytes)) continue;
        PutGlue();
        if (!InWord) BeginWord(Cols);
        std::memcpy(Text.data() + TextBytes, text + pos, charBytes);
        TextBytes += charBytes;
        Cols += ch.Columns;
        if (ch.Columns != 0) PrevWide = ch.Columns == 2;
        pos += charBytes;
    }
    return pos;
}

uint32_t EvenFill::LeadColumns() const {
    if (LeadOut) return 0;
    return FirstLineHere ? FirstLeadBytes : ContLeadBytes;
}

void EvenFill::ChooseBreaks() {
    Breaks.Choose({ColStarts.data(), ColEnds.data(), WordCount},
                  {LineLength, LeadColumns(), ContLeadBytes, FirstWordInPart, FirstLineHere});
}

void EvenFill::FinishLine() {
    EndWord();
    Glue = 0;
    GlueNext = false;
    Then = After::Clear;
    EmitFrom = 0;
    EmitTo = WordCount;
    PartBytes = 0;
    OneLine = LineLength == 0;
    if (WordCount == 0) {
        // A line whose words all went out already still ends.
        if (LeadOut) Output.EmitLine(LineEnd, 0);
        ClearParagraph();
        return;
    }
    if (!OneLine) ChooseBreaks();
    Emitting = true;
    Section = LineSection::Between;
    EmitLines();
}

void EvenFill::PutPiece() {
    EmitFrom = EmitTo = PartFrom = PartBytes = 0;
    OneLine = false;
    Then = After::Keep;
    if (!InWord && WordCount == 0) {
        // Blanks alone: with no line length they go on the line; between two words of one
        // line they could never stand, so the even fill drops them.
        if (LineLength != 0) {
            TextBytes = Cols = 0;
            return;
        }
        PartBytes = TextBytes;
        KeepCols = Cols;
    } else if (LineLength == 0 || WordCount == 0) {
        // No line length, or a word alone fills the gather: what it holds goes out as the
        // start of a line, and the line goes on with the word begun (a word the even fill
        // puts out in part stands alone on its line, past the line length).
        if (InWord) {
            PartBytes = WordCount > 0 ? WordTextStart(WordCount) : TextBytes;
            KeepCols = WordCount > 0 ? ColStarts[WordCount] : Cols;
        } else {
            PartBytes = LastWordEnd();
            KeepCols = ColEnds[WordCount - 1];
        }
        if (LineLength != 0) {
            PartFrom = WordTextStart(0);
            FirstWordInPart = true;
        }
    } else {
        // Every line but the last of the words gathered: the last one's words begin the next
        // piece. When they make one line, it goes out, and the word begun stays.
        ChooseBreaks();
        const uint32_t lastLine = Breaks.LastLineStart();
        EmitTo = lastLine == 0 ? WordCount : lastLine;
        if (EmitTo < WordCount) {
            PartBytes = WordTextStart(EmitTo);
            KeepCols = ColStarts[EmitTo];
        } else if (InWord) {
            PartBytes = WordTextStart(WordCount);
            KeepCols = ColStarts[WordCount];
        } else {
            // The next word begins a line: the blanks before it go.
            PartBytes = TextBytes;
            KeepCols = Cols;
            Glue = 0;
        }
        KeepBytes = PartBytes;
        KeepWord = EmitTo;
        PartBytes = 0;
        Emitting = true;
        Section = LineSection::Between;
        EmitLines();
        return;
    }
    KeepBytes = PartBytes;
    KeepWord = WordCount;
    Emitting = true;
    Section = LineSection::Between;
    EmitLines();
}

void EvenFill::NextLine() {
    // The lead the piece's next line begins with, none when its start went out already.
    LineLead = FirstLineHere ? FirstLead.data() : ContLead.data();
    LineLeadBytes = LeadColumns();
    if (EmitFrom < EmitTo) {
        const uint32_t lineEnd = OneLine ? EmitTo : EmitFrom + Breaks.LineWords(EmitFrom);
        // A line whose start went out already goes on from the gather's start, the blanks
        // before its first word with it.
        LineFrom = LeadOut ? 0 : WordTextStart(EmitFrom);
        LineTo = TextEnds[lineEnd - 1];
        LineEnds = true;
        EmitFrom = lineEnd;
        FirstLineHere = LeadOut = false;
    } else {
        LineFrom = PartFrom;
        LineTo = PartBytes;
        LineEnds = false;
        PartBytes = 0;
        LeadOut = true;
    }
    Section = LineSection::Lead;
    SectionPos = 0;
}

bool EvenFill::EmitLines() {
    if (!Output.Drain()) return false;
    for (;;) {
        if (Section == LineSection::Between) {
            if (EmitFrom == EmitTo && PartBytes == 0) break;
            NextLine();
            const uint32_t textBytes = LineTo - LineFrom;
            if (Output.FreeBytes() >= LineLeadBytes + textBytes + LineEndBytes) {
                // The common case: the output has the whole line's bytes free.
                uint8_t* const to = Output.At();
                std::memcpy(to, LineLead, LineLeadBytes);
                std::memcpy(to + LineLeadBytes, Text.data() + LineFrom, textBytes);
                uint32_t bytes = LineLeadBytes + textBytes;
                if (LineEnds) {
                    to[bytes] = Cr;
                    to[bytes + 1] = Lf;
                    bytes += LineEndBytes;
                }
                Output.Advance(bytes);
                Section = LineSection::Between;
                continue;
            }
        }
        const bool lead = Section == LineSection::Lead;
        const bool text = Section == LineSection::Text;
        const uint8_t* bytes = lead ? LineLead : text ? Text.data() + LineFrom : LineEnd;
        const uint32_t lineEndBytes = LineEnds ? LineEndBytes : 0;
        const uint32_t count = lead ? LineLeadBytes : text ? LineTo - LineFrom : lineEndBytes;
        SectionPos += Output.PutSome(bytes + SectionPos, count - SectionPos);
        if (SectionPos < count) return false;
        SectionPos = 0;
        Section = lead ? LineSection::Text : text ? LineSection::End : LineSection::Between;
    }
    Emitting = false;
    if (Then == After::Clear) {
        ClearParagraph();
    } else {
        MoveToFront();
        if (DropBlanks) {
            DropBlanks = false;
            DropTrailingBlanks();
        }
    }
    return true;
}

void EvenFill::MoveToFront() {
    std::memmove(Text.data(), Text.data() + KeepBytes, TextBytes - KeepBytes);
    TextBytes -= KeepBytes;
    Cols -= KeepCols;
    for (uint32_t word = KeepWord; word < WordCount; ++word) {
        ColStarts[word - KeepWord] = static_cast<uint16_t>(ColStarts[word] - KeepCols);
        ColEnds[word - KeepWord] = static_cast<uint16_t>(ColEnds[word] - KeepCols);
        TextEnds[word - KeepWord] = static_cast<uint16_t>(TextEnds[word] - KeepBytes);
    }
    WordCount -= KeepWord;
    if (WordCount == 0) GlueNext = false;
    // A word begun whose start went out goes on from the piece's start.
    if (InWord) {
        ColStarts[WordCount] = static_cast<uint16_t>(
            ColStarts[KeepWord + WordCount] - std::min<uint32_t>(ColStarts[KeepWord + WordCount], KeepCols));
    }
}
