#pragma once
// The two bytes of a line end in the program's text: CR ends a paragraph and every output
// line ends in CR LF. The reflow writes them, and the LF-only text form is translated to
// and from them.

#include <cstdint>

inline constexpr uint8_t Cr = 13;
inline constexpr uint8_t Lf = 10;
inline constexpr uint32_t LineEndBytes = 2;
