#pragma once
// The even fill's choice of breaks: for the words of a paragraph (or of a piece of one),
// the lines whose sum of the squares of the columns each leaves short is least, in time
// linear in the words. The paragraph's last line is free unless it holds one word alone
// (and is not the first); a word wider than its line stands alone on it for nothing. Of
// equal sums the one with the longest first line wins, then the longest second, and so on.

#include <array>
#include <cstdint>

#include "engine/LineLimits.h"

class EvenBreaks {
public:
    // A paragraph's text, blanks between its words included, up to this many bytes is
    // filled as one.
    static constexpr uint32_t GatherCapacity = 65535;
    // Every word takes a byte and the blank behind it (a word put out in part may have
    // none left).
    static constexpr uint32_t MaxWords = GatherCapacity / 2 + 2;
    // Words on one line, at most: each after the first adds a column or more.
    static constexpr uint32_t MaxLineWords = MaxWrapLength + 1;

    // The words to break: each one's first column and one past its last, counted from the
    // piece's start.
    struct Words {
        const uint16_t* ColStarts = nullptr;
        const uint16_t* ColEnds = nullptr;
        uint32_t Count = 0;
    };
    // The first line's columns are lineLength less firstLead, the others' less contLead;
    // the first word went out in part when firstInPart, and the piece's first line is the
    // paragraph's first when firstLineHere.
    struct Lines {
        uint32_t LineLength = 0;
        uint32_t FirstLead = 0;
        uint32_t ContLead = 0;
        bool FirstInPart = false;
        bool FirstLineHere = true;
    };
    void Choose(const Words& words, const Lines& lines);
    // The words on the line that word j begins, once chosen.
    uint32_t LineWords(uint32_t j) const { return Span[j] + 1u; }
    // The first word of the last line chosen.
    uint32_t LastLineStart() const;

private:
    // The line that word j of the n whose ends colEnds gives begins, from the lines that end
    // at word last down: limit is the column its columns left end at; inPart, when its word
    // went out in part.
    void ChooseLine(const uint16_t* colEnds, uint32_t n, uint32_t j, uint32_t last, int32_t limit,
                    bool inPart);

    Words Of;
    bool FirstLineHere = true;
    // Never read before written: Span[j] + 1 words on the line that word j begins; the
    // least cost of the lines from word k on, for the k a line ahead of the word whose line
    // is being chosen.
    std::array<uint8_t, MaxWords> Span;
    std::array<uint32_t, 2 * MaxLineWords> Best;
};
