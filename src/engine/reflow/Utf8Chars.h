#pragma once
// UTF-8 text a character at a time, for the reflow's modes that count display columns: where
// a character ends, whether it is kept, and how many columns it takes. The widths are the
// character data of the Unicode version the library was built with.

#include <cstddef>
#include <cstdint>

#include "common/Utf8.h"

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

    // A byte outside a well-formed sequence: dropped alone. Every C1 control takes two.
    bool NotUtf8() const { return !Kept && Bytes == 1; }
};

// The display columns of a character from U+00A0 up, as the library gives them.
uint8_t WidthOf(uint32_t code);

// The character that the available bytes at at begin with, where *at is 128 or more (the
// bytes below 128 are the caller's, one column each). Inline: the reflow asks it of every
// letter of a text in another script.
inline Char NextChar(const uint8_t* at, std::size_t available) {
    const Utf8Sequence sequence = ReadUtf8(at, available);
    if (sequence.Cut) return {};
    // A byte outside a well-formed sequence goes alone, so that the next may begin one.
    if (sequence.Bytes == 0) return {1, 0, false};
    if (sequence.Code <= 0x9F) return {sequence.Bytes, 0, false};  // a C1 control
    return {sequence.Bytes, WidthOf(static_cast<uint32_t>(sequence.Code)), true};
}

}  // namespace Utf8
