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

// The number of bytes that a lead byte announces: 2 to 4, or 1 for a byte no well-formed
// sequence starts with.
constexpr uint8_t SequenceBytes(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

constexpr bool Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must lie in: narrower than 80..BF after E0
// (no overlong forms), ED (no surrogates), F0 (no overlong forms) and F4 (nothing past
// U+10FFFF).
constexpr bool SecondFits(uint8_t lead, uint8_t second) {
    switch (lead) {
        case 0xE0: return second >= 0xA0 && second <= 0xBF;
        case 0xED: return second >= 0x80 && second <= 0x9F;
        case 0xF0: return second >= 0x90 && second <= 0xBF;
        case 0xF4: return second >= 0x80 && second <= 0x8F;
        default: return Continuation(second);
    }
}

// The display columns of a character from U+00A0 up, as the library gives them.
uint8_t WidthOf(uint32_t code);

// The character that the available bytes at at begin with, where *at is 128 or more (the
// bytes below 128 are the caller's, one column each). Inline: the reflow asks it of every
// letter of a text in another script.
inline Char NextChar(const uint8_t* at, std::size_t available) {
    constexpr Char dropped{1, 0, false};
    const uint8_t lead = at[0];
    const uint8_t bytes = SequenceBytes(lead);
    if (bytes == 1) return dropped;
    // Each byte the input holds must continue the sequence; a cut before its end needs
    // more input, a byte that cannot continue it leaves the lead alone and dropped.
    uint32_t code = lead & (0x7Fu >> bytes);
    for (uint8_t i = 1; i < bytes; ++i) {
        if (i >= available) return {};
        const uint8_t byte = at[i];
        if (i == 1 ? !SecondFits(lead, byte) : !Continuation(byte)) return dropped;
        code = code << 6 | (byte & 0x3Fu);
    }
    if (code <= 0x9F) return {bytes, 0, false};  // a C1 control
    return {bytes, WidthOf(code), true};
}

}  // namespace Utf8
