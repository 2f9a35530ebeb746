#pragma once
// Letter case as DOS knows it: only a..z and A..Z change; every other byte, code page 437's
// accented letters included, stays as it is.

#include <algorithm>
#include <string_view>

constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

static_assert(UpperAscii('a') == 'A' && UpperAscii('Z') == 'Z' && UpperAscii('{') == '{');
static_assert(LowerAscii('A') == 'a' && LowerAscii('@') == '@');

// Two names that DOS takes as one: equal once a..z are upper-cased. Other bytes are left to
// the country table, which this machine does not have: \x82 (e acute) is no \x90 (E acute).
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

static_assert(EqualsIgnoreCase("Notes.Txt", "NOTES.TXT") && !EqualsIgnoreCase("\x82", "\x90"));
