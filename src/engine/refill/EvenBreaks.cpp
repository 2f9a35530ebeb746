#include "engine/refill/EvenBreaks.h"

#include <algorithm>
#include <bit>
#include <limits>

// A line's cost is at most 255 squared, and a gather holds at most MaxWords lines: their sum
// fits the costs' 32 bits.
static_assert(uint64_t{MaxWrapLength} * MaxWrapLength * EvenBreaks::MaxWords <
              std::numeric_limits<uint32_t>::max());

void EvenBreaks::Choose(const Words& words, const Lines& lines) {
    Of = words;
    FirstLineHere = lines.FirstLineHere;
    const uint16_t* const colStarts = words.ColStarts;
    const uint16_t* const colEnds = words.ColEnds;
    const uint32_t n = words.Count;
    const int32_t contColumns = static_cast<int32_t>(lines.LineLength) - static_cast<int32_t>(lines.ContLead);
    // One past the last word the line from word j may hold: it only moves back as j does.
    uint32_t far = n;
    for (uint32_t j = n; j-- > 1;) {
        // A line from word j up to word k leaves limit less its last word's end short.
        const int32_t limit = static_cast<int32_t>(colStarts[j]) + contColumns;
        // As the line's start moves back a word, its end moves back by none to a few: up
        // to three at once, each told from the same end (the ends only grow), and then as
        // far as it takes.
        const auto passes = [&](uint32_t back) {
            const uint32_t end = far > j + back ? far - back : j + 1;
            return end > j + 1 && static_cast<int32_t>(colEnds[end - 1]) > limit ? 1u : 0u;
        };
        const uint32_t back = passes(0) + passes(1) + passes(2);
        far -= back;
        if (back == 3) {
            while (far > j + 1 &&
                   (far - j > MaxLineWords || static_cast<int32_t>(colEnds[far - 1]) > limit)) {
                --far;
            }
        }
        ChooseLine(colEnds, n, j, far, limit, false);
    }
    if (n == 0) return;
    // The first line has columns of its own, and may begin with a word that went out in part.
    const int32_t limit = static_cast<int32_t>(colStarts[0]) + static_cast<int32_t>(lines.LineLength) -
                          static_cast<int32_t>(lines.FirstLead);
    uint32_t last = 1;
    while (!lines.FirstInPart && last < n && last < MaxLineWords &&
           static_cast<int32_t>(colEnds[last]) <= limit) {
        ++last;
    }
    ChooseLine(colEnds, n, 0, last, limit, lines.FirstInPart);
}

void EvenBreaks::ChooseLine(const uint16_t* colEnds, uint32_t n, uint32_t j, uint32_t last, int32_t limit,
                            bool inPart) {
    constexpr uint32_t ring = 2 * MaxLineWords;
    static_assert(std::has_single_bit(ring));
    uint32_t best = std::numeric_limits<uint32_t>::max();
    uint32_t bestEnd = j + 1;
    uint32_t k = last;
    // What a line ending at word k costs: the square of the columns it leaves short; a
    // word alone that passes its columns left stands there for nothing.
    const auto cost = [&](uint32_t end) {
        const int32_t shortBy = inPart ? 0 : std::max(limit - static_cast<int32_t>(colEnds[end - 1]), 0);
        return static_cast<uint32_t>(shortBy * shortBy);
    };
    if (k == n) {
        // The paragraph's last line is free, unless it holds one word alone and is not the
        // first.
        const bool alone = n == j + 1;
        best = !alone || (j == 0 && FirstLineHere) ? 0 : cost(n);
        bestEnd = n;
        --k;
    }
    // From the longest line down, only a strictly smaller sum replacing the longer line: a
    // shorter line leaves more columns, so once its own cost reaches the best sum found,
    // no shorter line can do better.
    for (; k > j; --k) {
        const uint32_t lineCost = cost(k);
        if (lineCost >= best) break;
        const uint32_t total = lineCost + Best[k % ring];
        const bool better = total < best;
        best = better ? total : best;
        bestEnd = better ? k : bestEnd;
    }
    Best[j % ring] = best;
    Span[j] = static_cast<uint8_t>(bestEnd - j - 1);
}

uint32_t EvenBreaks::LastLineStart() const {
    uint32_t last = 0;
    for (uint32_t j = 0; j < Of.Count; j += LineWords(j)) last = j;
    return last;
}
