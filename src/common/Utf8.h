#pragma once
// One UTF-8 sequence at a time, as the Unicode standard's table of well-formed byte
// sequences has it: no overlong forms, no surrogates, nothing past U+10FFFF. The reflow of
// UTF-8 text, the host names and the tally of dropped letters read it the same way.

#include <cstddef>
#include <cstdint>

struct Utf8Sequence {
    // The bytes the character takes, 1 to 4; 0 when the bytes begin no well-formed
    // sequence, or end inside one (Cut).
    uint8_t Bytes = 0;
    // The bytes given end inside a sequence that is well-formed so far: more input tells.
    bool Cut = false;
    char32_t Code = 0;
};

// The number of bytes that a lead byte announces: 2 to 4, or 1 for ASCII and for a byte no
// well-formed sequence starts with.
constexpr uint8_t Utf8SequenceBytes(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The range the second byte of a sequence must lie in: narrower than 80..BF after E0
// (no overlong forms), ED (no surrogates), F0 (no overlong forms) and F4 (nothing past
// U+10FFFF).
constexpr bool Utf8SecondFits(uint8_t lead, uint8_t second) {
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return (second & 0xC0) == 0x80;
    }
}

// The sequence the available bytes at at begin with. Each byte the input holds must
// continue it, so a byte that cannot is found before a cut is.
constexpr Utf8Sequence ReadUtf8(const uint8_t* at, std::size_t available) {
    if (available == 0) return {0, true, 0};
    const uint8_t lead = at[0];
    if (lead < 0x80) return {1, false, lead};
    const uint8_t bytes = Utf8SequenceBytes(lead);
    if (bytes == 1) return {};
    char32_t code = lead & (0x7Fu >> bytes);
    for (uint8_t i = 1; i < bytes; ++i) {
        if (i >= available) return {0, true, 0};
        const uint8_t byte = at[i];
        if (i == 1 ? !Utf8SecondFits(lead, byte) : (byte & 0xC0) != 0x80) return {};
        code = code << 6 | (byte & 0x3Fu);
    }
    return {bytes, false, code};
}
