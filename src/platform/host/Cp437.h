#pragma once
// Code page 437, the character set of the PC's text-mode character generator, as the
// terminal shows it: every one of the 256 codes has a picture, the control codes included,
// because the adapter draws whatever byte sits in video memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character that looks like the CP437 glyph; code 0 draws as a blank, as the
// adapter's all-zero glyph does.
char32_t Cp437ToUnicode(uint8_t code);

// A printable ASCII look-alike, for terminals whose locale cannot show Unicode: frames
// become + - |, the arrows ^ v < >, accented letters their base letter.
char Cp437ToAscii(uint8_t code);

// The letter of the terminal's alternate character set (the VT100 line-drawing set, as
// terminfo's acsc names it) that draws the code, or '\0' when the set has none: single and
// double lines alike become the set's single lines, shades its checker board, the arrows
// its arrows.
char Cp437ToAcs(uint8_t code);

// Writes the UTF-8 form of a character into out (room for 4 bytes); returns the count.
std::size_t EncodeUtf8(char32_t character, char* out);
// Appends text in code page 437 to out as UTF-8, each code as its glyph.
void AppendCp437AsUtf8(std::string_view text, std::string& out);
