#pragma once
// How join mode fills a paragraph's lines.

#include <cstdint>

enum class JoinFill : uint8_t {
    Even = 0,    // the breaks chosen together, for the least ragged right edge
    Greedy = 1,  // each line takes the next word while it fits
    Unwrap = 2,  // no line length: each paragraph on one line
};
