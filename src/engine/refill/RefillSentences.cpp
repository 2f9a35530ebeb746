#include "engine/refill/RefillSentences.h"

#include "common/Blank.h"

namespace {

bool EndsSentence(uint8_t c) { return c == '.' || c == '!' || c == '?'; }

bool ClosesAscii(uint8_t c) { return c == ')' || c == ']' || c == '"' || c == '\''; }

// The closing quotation marks U+2019 and U+201D, as UTF-8 encodes them: E2 80 99 and E2 80 9D.
constexpr uint8_t QuoteLeadByte = 0xE2;
constexpr uint8_t QuoteSecond = 0x80;
constexpr uint8_t RightSingleLast = 0x99;
constexpr uint8_t RightDoubleLast = 0x9D;
bool ClosesUtf8(const uint8_t* bytes, uint32_t count) {
    return count == 3 && bytes[0] == QuoteLeadByte && bytes[1] == QuoteSecond &&
           (bytes[2] == RightSingleLast || bytes[2] == RightDoubleLast);
}

// How many bytes of a closing mark end the count bytes at text; 0 for none.
uint32_t CloserBefore(const uint8_t* text, uint32_t count) {
    if (count > 0 && ClosesAscii(text[count - 1])) return 1;
    if (count >= 3 && ClosesUtf8(text + count - 3, 3)) return 3;
    return 0;
}

}  // namespace

bool RefillSentences::SpacesSentences(const uint8_t* text, uint32_t count) {
    // Two blanks (a tab reads as one), then a character that is no blank, behind a
    // sentence's end.
    const auto blank = [](uint8_t c) { return c == Blank || c == RefillTab; };
    for (uint32_t at = 1; at + 2 < count; ++at) {
        if (!blank(text[at]) || !blank(text[at + 1]) || text[at + 2] <= Blank) continue;
        uint32_t end = at;
        for (uint32_t closer = CloserBefore(text, end); closer != 0; closer = CloserBefore(text, end))
            end -= closer;
        if (end > 0 && EndsSentence(text[end - 1])) return true;
        ++at;
    }
    return false;
}

void RefillSentences::Track(const uint8_t* text, uint32_t count) {
    uint32_t end = count;
    while (end > 0 && text[end - 1] == Blank) --end;
    if (end > 0) {
        uint32_t at = end;
        while (at > 0 && ClosesAscii(text[at - 1])) --at;
        if (at > 0) {
            LastWordEnds = EndsSentence(text[at - 1]);
        } else if (AfterBlank) {
            LastWordEnds = false;  // a word of closing marks alone
        }
        AfterBlank = false;
    }
    if (end < count) AfterBlank = true;
}

void RefillSentences::TrackChar(const uint8_t* bytes, uint32_t count) {
    if (!ClosesUtf8(bytes, count) || AfterBlank) LastWordEnds = false;
    AfterBlank = false;
}
