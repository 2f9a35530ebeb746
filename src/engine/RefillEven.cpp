#include "engine/RefillEven.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/Blank.h"
#include "common/LineEnds.h"
#include "engine/TextChunks.h"
#include "engine/Utf8Chars.h"

namespace {

constexpr uint8_t LineEnd[LineEndBytes] = {Cr, Lf};

// A line's cost is at most 255 squared, and a gather holds at most MaxWords lines: their sum
// fits the costs' 32 bits.
static_assert(uint64_t{MaxWrapLength} * MaxWrapLength * EvenFill::MaxWords < std::numeric_limits<uint32_t>::max());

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
    TextBytes = Cols = WordCount = WordColStart = WordTextFrom = Glue = 0;
    InWord = GlueNext = PrevWide = FirstWordOverlong = LeadOut = false;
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

bool EvenFill::RoomFor(uint32_t bytes) {
    const uint32_t need = bytes + (InWord ? 0 : Glue);
    if (TextBytes + need <= GatherCapacity && (InWord || WordCount < MaxWords)) return true;
    PutPiece();
    return false;
}

void EvenFill::BeginWord() {
    if (GlueNext) {
        // The list mark and the word behind it: one word, the blanks between them its own.
        --WordCount;
        WordColStart = Words[WordCount].ColStart;
        WordTextFrom = WordTextStart(WordCount);
        GlueNext = false;
    } else {
        WordColStart = Cols + Glue;
        WordTextFrom = TextBytes + Glue;
    }
    std::memset(Text.data() + TextBytes, Blank, Glue);
    TextBytes += Glue;
    Cols += Glue;
    Glue = 0;
    InWord = true;
}

uint32_t EvenFill::TakeAscii(const uint8_t* text, uint32_t count) {
    // Blanks past a line's length never stand between two words of one line; with no line
    // length, a run of them is shortened to what a gather surely holds beside a word.
    const uint32_t glueLimit = LineLength != 0 ? LineLength + 1 : GatherCapacity / 2;
    uint32_t pos = 0;
    while (pos < count && !Blocked()) {
        if (text[pos] == Blank) {
            EndWord();
            uint32_t run = 1;
            while (pos + run < count && text[pos + run] == Blank) ++run;
            Glue = std::min(Glue + run, glueLimit);
            PrevWide = false;
            pos += run;
            continue;
        }
        const auto* const blank = static_cast<const uint8_t*>(std::memchr(text + pos, Blank, count - pos));
        const uint32_t wordEnd = blank != nullptr ? static_cast<uint32_t>(blank - text) : count;
        if (!RoomFor(1)) continue;
        if (!InWord) BeginWord();
        const uint32_t taken = std::min(wordEnd - pos, GatherCapacity - TextBytes);
        std::memcpy(Text.data() + TextBytes, text + pos, taken);
        TextBytes += taken;
        Cols += taken;
        PrevWide = false;
        pos += taken;
    }
    return pos;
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
        if (!RoomFor(charBytes)) continue;
        if (!InWord) BeginWord();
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
    const uint32_t n = WordCount;
    const auto length = static_cast<int32_t>(LineLength);
    const int32_t contRoom = length - static_cast<int32_t>(ContLeadBytes);
    constexpr uint32_t ring = 2 * MaxLineWords;
    // One past the last word a line from word j may hold: it only moves back as j does,
    // the first line's room aside.
    uint32_t far = n;
    for (uint32_t j = n; j-- > 0;) {
        const int32_t room = j == 0 ? length - static_cast<int32_t>(LeadColumns()) : contRoom;
        const uint32_t start = Words[j].ColStart;
        uint32_t last = far;
        if (j == 0) {
            last = 1;
            while (!FirstWordOverlong && last < n && last < MaxLineWords &&
                   static_cast<int32_t>(Words[last].ColEnd - start) <= room) {
                ++last;
            }
        } else {
            while (last > j + 1 &&
                   (last - j > MaxLineWords || static_cast<int32_t>(Words[last - 1].ColEnd - start) > room)) {
                --last;
            }
            far = last;
        }
        // From the longest line down: a shorter one leaves more columns, so once its own
        // cost reaches the best sum found, no shorter line can do better. Only a strictly
        // smaller sum replaces the longer line.
        uint32_t best = std::numeric_limits<uint32_t>::max();
        uint32_t bestEnd = j + 1;
        for (uint32_t k = last; k > j; --k) {
            const int32_t width = static_cast<int32_t>(Words[k - 1].ColEnd - start);
            const bool alone = k == j + 1;
            uint32_t cost = 0;
            if (alone && (width > room || (j == 0 && FirstWordOverlong))) {
                cost = 0;
            } else if (k == n && (!alone || (j == 0 && FirstLineHere))) {
                cost = 0;
            } else {
                const auto shortBy = static_cast<uint32_t>(room - width);
                cost = shortBy * shortBy;
            }
            if (cost >= best) break;
            const uint32_t total = cost + (k == n ? 0 : Best[k % ring]);
            if (total < best) {
                best = total;
                bestEnd = k;
            }
        }
        Best[j % ring] = best;
        Span[j] = static_cast<uint8_t>(bestEnd - j - 1);
    }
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
        ClearParagraph();
        return;
    }
    if (!OneLine) ChooseBreaks();
    Emitting = true;
    Part = 0;
    EmitLines();
}

void EvenFill::PutPiece() {
    EmitFrom = EmitTo = PartBytes = 0;
    OneLine = false;
    Then = After::Keep;
    if (LineLength == 0 || WordCount == 0) {
        // No line length, or a word alone fills the gather: what it holds goes out as the
        // start of a line, and the line goes on with the word begun.
        PartBytes = InWord && WordCount > 0 ? WordTextFrom : TextBytes;
        if (PartBytes == TextBytes && InWord) FirstWordOverlong = LineLength != 0;
        KeepWord = WordCount;
        KeepBytes = PartBytes;
        KeepCols = PartBytes == TextBytes ? Cols : WordColStart;
    } else {
        // Every line but the last of the words gathered: the last one's words begin the next
        // piece. When they make one line, it goes out, and the word begun stays.
        ChooseBreaks();
        uint32_t lastLine = 0;
        for (uint32_t j = 0; j + Span[j] + 1 < WordCount; j += Span[j] + 1u) lastLine = j + Span[j] + 1u;
        EmitTo = lastLine == 0 ? WordCount : lastLine;
        KeepWord = EmitTo;
        if (KeepWord < WordCount) {
            KeepBytes = WordTextStart(KeepWord);
            KeepCols = Words[KeepWord].ColStart;
        } else if (InWord) {
            KeepBytes = WordTextFrom;
            KeepCols = WordColStart;
        } else {
            // The next word begins a line: the blanks before it go.
            KeepBytes = TextBytes;
            KeepCols = Cols;
            Glue = 0;
        }
    }
    Emitting = true;
    Part = 0;
    EmitLines();
}

void EvenFill::NextLine() {
    if (EmitFrom < EmitTo) {
        const uint32_t lineEnd = OneLine ? EmitTo : EmitFrom + Span[EmitFrom] + 1u;
        LineLead = FirstLineHere ? FirstLead.data() : ContLead.data();
        LineLeadBytes = LeadOut ? 0 : (FirstLineHere ? FirstLeadBytes : ContLeadBytes);
        LineFrom = WordTextStart(EmitFrom);
        LineTo = Words[lineEnd - 1].TextEnd;
        LineEnds = true;
        EmitFrom = lineEnd;
        FirstLineHere = LeadOut = false;
    } else {
        LineLead = FirstLineHere ? FirstLead.data() : ContLead.data();
        LineLeadBytes = LeadOut ? 0 : (FirstLineHere ? FirstLeadBytes : ContLeadBytes);
        LineFrom = 0;
        LineTo = PartBytes;
        LineEnds = false;
        PartBytes = 0;
        LeadOut = true;
    }
    Part = 1;
    PartPos = 0;
}

bool EvenFill::EmitLines() {
    if (!Output.Drain()) return false;
    for (;;) {
        if (Part == 0) {
            if (EmitFrom == EmitTo && PartBytes == 0) break;
            NextLine();
            const uint32_t textBytes = LineTo - LineFrom;
            if (Output.Room() >= LineLeadBytes + textBytes + LineEndBytes) {
                // The common case: the whole line has room.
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
                Part = 0;
                continue;
            }
        }
        const uint8_t* bytes = Part == 1 ? LineLead : Part == 2 ? Text.data() + LineFrom : LineEnd;
        const uint32_t count = Part == 1 ? LineLeadBytes : Part == 2 ? LineTo - LineFrom : (LineEnds ? LineEndBytes : 0);
        PartPos += Output.PutSome(bytes + PartPos, count - PartPos);
        if (PartPos < count) return false;
        PartPos = 0;
        Part = Part == 3 ? 0 : static_cast<uint8_t>(Part + 1);
    }
    Emitting = false;
    if (Then == After::Clear) {
        ClearParagraph();
    } else {
        MoveToFront();
    }
    return true;
}

void EvenFill::MoveToFront() {
    std::memmove(Text.data(), Text.data() + KeepBytes, TextBytes - KeepBytes);
    TextBytes -= KeepBytes;
    Cols -= KeepCols;
    for (uint32_t word = KeepWord; word < WordCount; ++word) {
        const Word& was = Words[word];
        Words[word - KeepWord] = {static_cast<uint16_t>(was.ColStart - KeepCols),
                                  static_cast<uint16_t>(was.ColEnd - KeepCols),
                                  static_cast<uint16_t>(was.TextEnd - KeepBytes)};
    }
    WordCount -= KeepWord;
    if (WordCount == 0) GlueNext = false;
    // A word begun whose start went out goes on from the piece's start.
    if (InWord) {
        WordColStart -= std::min(WordColStart, KeepCols);
        WordTextFrom -= std::min(WordTextFrom, KeepBytes);
    }
}
