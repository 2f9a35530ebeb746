#pragma once
// Code page 437, the character set of the PC's text-mode character generator and of the
// names DOS keeps, beside UTF-8, the host's: one table of the 256 glyphs, which the
// terminal draws and the host names are read and written in.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The Unicode character that looks like the CP437 glyph; code 0 draws as a blank, as the
// adapter's all-zero glyph does, and 1..31 and 127 as the pictures the adapter has for them.
char32_t Cp437ToUnicode(uint8_t code);

// The letters among codes 128..255: the accented Latin letters, the ordinal a and o, the
// Greek letters and superscript n. The rest of the upper half draws lines, blocks, signs
// and currency, which no name is spelt with.
constexpr bool IsCp437Letter(uint8_t code) {
    return (code >= 0x80 && code <= 0x9A) || code == 0x9F || (code >= 0xA0 && code <= 0xA7) ||
           (code >= 0xE0 && code <= 0xEB) || code == 0xED || code == 0xEE || code == 0xFC;
}

// The code of the letter from 128 up that draws character; 0 when code page 437 has no
// such letter.
uint8_t Cp437LetterOf(char32_t character);

// The code whose glyph draws character, from the pictures of 1..31 up; 0 when code page
// 437 has no glyph for it.
uint8_t Cp437CodeOf(char32_t character);

// Writes the UTF-8 form of a character into out (room for 4 bytes); returns the count.
std::size_t EncodeUtf8(char32_t character, char* out);
// The character UTF-8 encodes at the start of bytes, and how many bytes it takes; 0 for
// bytes that are no UTF-8 there (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value past U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& character);
