#include "engine/Utf8Chars.h"

#include <utf8proc.h>

namespace Utf8 {

namespace {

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

constexpr Char Dropped{1, 0, false};

}  // namespace

Char NextChar(const uint8_t* at, std::size_t available) {
    const uint8_t lead = at[0];
    const uint8_t bytes = SequenceBytes(lead);
    if (bytes == 1) return Dropped;
    // Each byte the input holds must continue the sequence; a cut before its end needs
    // more input, a byte that cannot continue it leaves the lead alone and dropped.
    uint32_t code = lead & (0x7Fu >> bytes);
    for (uint8_t i = 1; i < bytes; ++i) {
        if (i >= available) return {};
        const uint8_t byte = at[i];
        if (i == 1 ? !SecondFits(lead, byte) : !Continuation(byte)) return Dropped;
        code = code << 6 | (byte & 0x3Fu);
    }
    if (code <= 0x9F) return {bytes, 0, false};  // a C1 control
    const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(code));
    return {bytes, static_cast<uint8_t>(width < 0 ? 0 : width > 2 ? 2 : width), true};
}

}  // namespace Utf8
