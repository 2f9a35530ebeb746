#pragma once
// UTF-8 text a character at a time, for the reflow's modes that count display columns: where
// a character ends, whether it passes, and how many columns it takes. The widths are the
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
    // Whether the character passes the drop: false for a byte outside a well-formed
    // sequence (dropped alone, so that the next byte may begin a character) and for a C1
    // control (U+0080 to U+009F).
    bool Passed = false;

    // A byte outside a well-formed sequence: dropped alone. Every C1 control takes two.
    bool NotUtf8() const { return !Passed && Bytes == 1; }
};

// The display columns of a character from U+00A0 up, as the library gives them.
uint8_t WidthOf(uint32_t code);

// The last C1 control: U+0080 to U+009F are controls, dropped as those below 32 are.
inline constexpr char32_t LastC1Control = 0x9F;

// The character a sequence read makes: a byte outside a well-formed sequence goes alone,
// so that the next may begin one. Not for a cut sequence, which more input tells.
inline Char CharOf(const Utf8Sequence& sequence) {
    if (sequence.Bytes == 0) return {1, 0, false};
    if (sequence.Code <= LastC1Control) return {sequence.Bytes, 0, false};
    return {sequence.Bytes, WidthOf(static_cast<uint32_t>(sequence.Code)), true};
}

// The character that the available bytes at at begin with, where *at is 128 or more (the
// bytes below 128 are the caller's, one column each). Inline: the reflow asks it of every
// letter of a text in another script.
inline Char NextChar(const uint8_t* at, std::size_t available) {
    const Utf8Sequence sequence = ReadUtf8(at, available);
    if (sequence.Cut) return {};
    return CharOf(sequence);
}

// The one rule by which the reflow and both fills fit a character on a line: a zero-width
// character joins the character before it, where there is one; any other must fit in the
// columns the line has left, while the line is still open.
constexpr bool CharFits(uint32_t lineColumns, uint32_t charColumns, uint32_t lineLength, bool behindChar,
                        bool lineOpen) {
    if (charColumns == 0 && behindChar) return true;
    return lineOpen && lineColumns + charColumns <= lineLength;
}

}  // namespace Utf8
