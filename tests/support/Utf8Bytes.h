#pragma once
// A code point's UTF-8 bytes, worked out here for the tests that feed the program's readers
// every character: no reader under test may also be the test's encoder.

#include <string>

// The shortest form, as the Unicode standard encodes a code point of up to 21 bits; a
// surrogate comes out in the form a reader must refuse.
inline std::string Utf8Bytes(char32_t code) {
    std::string bytes;
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | code >> 6);
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | code >> 12);
        bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | code >> 18);
        bytes += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    }
    bytes += static_cast<char>(0x80 | (code & 0x3F));
    return bytes;
}
