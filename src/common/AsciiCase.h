#pragma once
// Letter case as DOS knows it: only a..z and A..Z change; every other byte, code page 437's
// accented letters included, stays as it is.

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

static_assert(UpperAscii('a') == 'A' && UpperAscii('Z') == 'Z' && UpperAscii('{') == '{');
static_assert(LowerAscii('A') == 'a' && LowerAscii('@') == '@');
