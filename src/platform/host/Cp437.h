#pragma once
// Code page 437 as the terminal shows it: every one of the 256 codes has a picture, the
// control codes included, because the adapter draws whatever byte sits in video memory. The
// glyphs themselves are the code page's one table (common/CodePage437.h); here are the
// terminal's stand-ins for them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/CodePage437.h"

// A printable ASCII look-alike, for terminals whose locale cannot show Unicode: frames
// become + - |, the arrows ^ v < >, accented letters their base letter.
char Cp437ToAscii(uint8_t code);

// The letter of the terminal's alternate character set (the VT100 line-drawing set, as
// terminfo's acsc names it) that draws the code, or '\0' when the set has none: single and
// double lines alike become the set's single lines, shades its checker board, the arrows
// its arrows.
char Cp437ToAcs(uint8_t code);

// Appends text in code page 437 to out as UTF-8, each code as its glyph.
void AppendCp437AsUtf8(std::string_view text, std::string& out);
