#include "engine/refill/LineFill.h"

#include <algorithm>
#include <cstring>

#include "common/LineEnds.h"
#include "engine/reflow/TextChunks.h"
#include "engine/reflow/Utf8Chars.h"

void LineFill::Setup(int16_t lineLength, bool utf8) {
    LineLength = static_cast<uint32_t>(std::max<int16_t>(lineLength, 1));
    Utf8Text = utf8;
    Bytes = Cols = LeadBytes = 0;
    WordEnd = WordEndCols = WordStart = WordStartCols = 0;
    InWord = PrevWide = PartOut = false;
    LastCharBytes = 1;
    ContLeadBytes = 0;
    Output.Reset();
}

void LineFill::StartLine(const uint8_t* lead, uint32_t leadBytes) {
    std::memcpy(Pend.data(), lead, leadBytes);
    Bytes = Cols = LeadBytes = leadBytes;
    WordEnd = WordEndCols = 0;
    InWord = PartOut = false;
}

// The blanks of a lead are at most the indent and 255 of the line's own.
uint32_t LineFill::WriteLead(uint8_t* to, const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
    const uint32_t shown = std::min(blanks, MaxLeadBytes - MaxPrefixBytes);
    std::memcpy(to, prefix, prefixBytes);
    std::memset(to + prefixBytes, Blank, shown);
    return prefixBytes + shown;
}

void LineFill::StartParagraph(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
    Bytes = Cols = LeadBytes = WriteLead(Pend.data(), prefix, prefixBytes, blanks);
    WordEnd = WordEndCols = 0;
    InWord = PrevWide = PartOut = false;
}

void LineFill::SetContinuation(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
    ContLeadBytes = WriteLead(ContLead.data(), prefix, prefixBytes, blanks);
}

uint32_t LineFill::Feed(const uint8_t* text, uint32_t count) {
    if (Blocked()) return 0;
    return Utf8Text ? FeedUtf8(text, count) : FeedAsciiRun(text, count);
}

void LineFill::AppendChar(const uint8_t* bytes, uint32_t count, uint32_t columns) {
    if (!InWord) {
        WordStart = Bytes;
        WordStartCols = Cols;
        InWord = true;
    }
    std::memcpy(Pend.data() + Bytes, bytes, count);
    Bytes += count;
    Cols += columns;
    // A zero-width character belongs to the one before it.
    if (columns != 0) PrevWide = columns == 2;
    LastCharBytes = count;
}

uint32_t LineFill::AppendPastTheLine(const uint8_t* text, uint32_t count) {
    const auto* const blank = static_cast<const uint8_t*>(std::memchr(text, Blank, count));
    const uint32_t run = blank != nullptr ? static_cast<uint32_t>(blank - text) : count;
    if (!InWord) {
        WordStart = Bytes;
        WordStartCols = Cols;
        InWord = true;
    }
    uint32_t taken = 0;
    while (taken < run) {
        if (Bytes >= PendLimit) {
            PutPart();
            if (Blocked()) break;
        }
        const uint32_t part = std::min(run - taken, PendLimit - Bytes);
        std::memcpy(Pend.data() + Bytes, text + taken, part);
        Bytes += part;
        Cols += part;
        taken += part;
        PrevWide = false;
        LastCharBytes = 1;
    }
    return taken;
}

void LineFill::PutPart() {
    Put(Pend.data(), Bytes - LastCharBytes, false);
    std::memmove(Pend.data(), Pend.data() + Bytes - LastCharBytes, LastCharBytes);
    Bytes = LastCharBytes;
    LeadBytes = WordStart = 0;
    PartOut = true;
}

void LineFill::BlankPastTheLine() {
    // Dropped: whatever follows goes on the next line, or the line ends here.
    if (InWord) {
        WordEnd = Bytes;
        WordEndCols = Cols;
        InWord = false;
    }
    PrevWide = false;
    Cols = std::max(Cols, LineLength + 1);
}

template <class Scan>
[[gnu::always_inline]] inline void LineFill::AppendRun(const uint8_t* text, uint32_t count) {
    std::memcpy(Pend.data() + Bytes, text, count);
    // The last blank of the run tells where a word ended and where the next began; it
    // nearly always lies within a chunk of the run's end.
    const uint32_t blankEnd = TextChunks::LastBlankEndWithin<Scan>(text, count);
    if (blankEnd == 0) {
        if (!InWord) {
            WordStart = Bytes;
            WordStartCols = Cols;
            InWord = true;
        }
    } else {
        uint32_t blanksFrom = blankEnd - 1;
        while (blanksFrom > 0 && text[blanksFrom - 1] == Blank) --blanksFrom;
        if (blanksFrom > 0) {
            WordEnd = Bytes + blanksFrom;
            WordEndCols = Cols + blanksFrom;
        } else if (InWord) {
            WordEnd = Bytes;
            WordEndCols = Cols;
        }
        InWord = blankEnd < count;
        WordStart = Bytes + blankEnd;
        WordStartCols = Cols + blankEnd;
    }
    Bytes += count;
    Cols += count;
    PrevWide = false;
    LastCharBytes = 1;
}

template <class Scan>
[[gnu::always_inline]] inline bool LineFill::FastLines(const uint8_t* text, uint32_t& pos, uint32_t count) {
    // Lines that end inside the text are written straight to the output: the line so far,
    // then the text up to the last word that fits, while that word and the start of the
    // next both lie in the text. Anything else is left to the character's way. The byte
    // past the line's columns left is looked at too: a blank there ends a word that fits.
    const uint8_t* lead = Pend.data();
    uint32_t leadBytes = Bytes;
    uint32_t columnsLeft = LineLength - Cols;
    uint8_t* const out = Output.At();
    const uint32_t outSize = Output.FreeBytes();
    uint32_t outCount = 0;
    bool wrote = false;
    while (count - pos > columnsLeft) {
        const uint8_t* const from = text + pos;
        const uint32_t left = count - pos;
        const uint32_t blankEnd = TextChunks::LastBlankEndWithin<Scan>(from, columnsLeft + 1);
        if (blankEnd == 0) break;
        uint32_t lineEnd = blankEnd - 1;
        while (lineEnd > 0 && from[lineEnd - 1] == Blank) --lineEnd;
        uint32_t next = blankEnd;
        while (next < left && from[next] == Blank) ++next;
        const uint32_t lineBytes = leadBytes + lineEnd;
        if (lineEnd == 0 || next == left || outCount + lineBytes + LineEndBytes > outSize) break;
        uint8_t* const to = out + outCount;
        if (leadBytes != 0) std::memcpy(to, lead, leadBytes);
        // In copy units of sixteen where both sides have room for the last unit's overrun.
        if (left >= lineEnd + TextChunks::CopyUnitBytes &&
            outCount + lineBytes + TextChunks::CopyUnitBytes <= outSize) {
            TextChunks::CopyUnits(to + leadBytes, from, lineEnd);
        } else {
            std::memcpy(to + leadBytes, from, lineEnd);
        }
        to[lineBytes] = Cr;
        to[lineBytes + 1] = Lf;
        outCount += lineBytes + LineEndBytes;
        pos += next;
        wrote = true;
        lead = ContLead.data();
        leadBytes = ContLeadBytes;
        if (ContLeadBytes >= LineLength) break;
        columnsLeft = LineLength - ContLeadBytes;
    }
    if (!wrote) return false;
    Output.Advance(outCount);
    StartLine(ContLead.data(), ContLeadBytes);
    return true;
}

template <class Scan>
[[gnu::always_inline]] inline uint32_t LineFill::FeedAsciiRunOn(const uint8_t* text, uint32_t count) {
    uint32_t pos = 0;
    while (pos < count && !Output.Blocked()) {
        if (Cols < LineLength) {
            if (count - pos > LineLength - Cols && FastLines<Scan>(text, pos, count)) continue;
            const uint32_t taken = std::min(count - pos, LineLength - Cols);
            AppendRun<Scan>(text + pos, taken);
            pos += taken;
        } else if (text[pos] == Blank) {
            BlankPastTheLine();
            ++pos;
        } else if (WordEnd != 0) {
            Overflow();
        } else {
            // The line holds no place to break (a lead as wide as the line too): the word
            // stays whole.
            pos += AppendPastTheLine(text + pos, count - pos);
        }
    }
    return pos;
}

struct LineFill::FeedAsciiKernel {
    template <class Scan>
    [[gnu::always_inline]] static uint32_t Run(LineFill& fill, const uint8_t* text, uint32_t count) {
        return fill.FeedAsciiRunOn<Scan>(text, count);
    }
};

uint32_t LineFill::FeedAsciiRun(const uint8_t* text, uint32_t count) {
    return RunOnScan<FeedAsciiKernel>(Path, *this, text, count);
}

uint32_t LineFill::FeedUtf8(const uint8_t* text, uint32_t count) {
    uint32_t pos = 0;
    while (pos < count && !Output.Blocked()) {
        if (text[pos] < 128) {
            const uint32_t runEnd = pos + TextChunks::AsciiRun(text + pos, count - pos);
            const uint32_t taken = FeedAsciiRun(text + pos, runEnd - pos);
            pos += taken;
            if (pos < runEnd) break;
            continue;
        }
        const Utf8::Char ch = Utf8::NextChar(text + pos, count - pos);
        const uint32_t charBytes = std::max<uint32_t>(ch.Bytes, 1);
        if (ch.Columns == 2 && PrevWide && InWord) NoteBreak();
        if (Bytes + charBytes > PendLimit) {
            // The line's bytes are used up: it ends where it may, or its one word goes out
            // in part.
            if (WordEnd != 0) {
                Overflow();
            } else {
                PutPart();
            }
            continue;
        }
        // A zero-width character stays with the one before it; any other must fit in the
        // columns left, unless the line holds no place to break.
        const bool fits = Utf8::CharFits(Cols, ch.Columns, LineLength, InWord, true);
        if (fits || WordEnd == 0) {
            AppendChar(text + pos, charBytes, ch.Columns);
            pos += charBytes;
        } else {
            Overflow();
        }
    }
    return pos;
}

void LineFill::Overflow() {
    const uint32_t from = InWord ? WordStart : Bytes;
    const uint32_t wordBytes = Bytes - from;
    const uint32_t wordCols = InWord ? Cols - WordStartCols : 0;
    std::memcpy(Move.data(), Pend.data() + from, wordBytes);
    Put(Pend.data(), WordEnd, true);
    StartLine(ContLead.data(), ContLeadBytes);
    if (wordBytes == 0) return;
    WordStart = Bytes;
    WordStartCols = Cols;
    InWord = true;
    if (Bytes + wordBytes <= PendLimit) {
        std::memcpy(Pend.data() + Bytes, Move.data(), wordBytes);
        Bytes += wordBytes;
        Cols += wordCols;
        return;
    }
    // Behind the lead the word passes the line's bytes: the lead and all of it but its last
    // character go out now.
    Put(Pend.data(), Bytes, false);
    Put(Move.data(), wordBytes - LastCharBytes, false);
    std::memcpy(Pend.data(), Move.data() + wordBytes - LastCharBytes, LastCharBytes);
    Bytes = LastCharBytes;
    Cols += wordCols;
    LeadBytes = WordStart = 0;
    PartOut = true;
}

void LineFill::FinishLine() {
    EndInputLine();
    if (LineHasText()) Put(Pend.data(), Bytes, true);
    Bytes = Cols = LeadBytes = 0;
    WordEnd = WordEndCols = 0;
    InWord = PrevWide = PartOut = false;
}
