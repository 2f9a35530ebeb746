#pragma once
// UTF-8 text a character at a time, for the reflow's modes that count display columns: where
// a character ends, whether it is kept, and how many columns it takes. The widths are the
// character data of the Unicode version the library was built with.

#include <cstddef>
#include <cstdint>

namespace Utf8 {

struct Char {
    // The bytes the character takes, 1 to 4; 0 when the bytes given end inside a
    // well-formed sequence, so that more input is needed to tell.
    uint8_t Bytes = 0;
    // Display columns: 0 for combining marks and other zero-width characters, 2 for East
    // Asian wide and fullwidth characters, 1 for every other.
    uint8_t Columns = 0;
    // False for a byte outside a well-formed sequence (it is passed over alone, so that
    // the next byte may begin a character) and for a C1 control (U+0080 to U+009F).
    bool Kept = false;
};

// The character that the available bytes at at begin with, where *at is 128 or more (the
// bytes below 128 are the caller's, one column each).
Char NextChar(const uint8_t* at, std::size_t available);

// The number of bytes that a lead byte announces: 2 to 4, or 1 for a byte no well-formed
// sequence starts with.
constexpr uint8_t SequenceBytes(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

}  // namespace Utf8
