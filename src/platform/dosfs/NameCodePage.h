#pragma once
// The letters of a name on either side: a host name is UTF-8, a DOS name holds code page
// 437. Where the code page has a host name's letters, the DOS name holds them (e acute is
// 82h) and the host name made from that DOS name is their UTF-8 form again, so that a name
// read, shown and written back is always the same host name.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The DOS spelling of a host name, written into out: ASCII as it is, each UTF-8 letter code
// page 437 has as its code. Returns the length, or NoDosSpelling when the name holds a
// character the code page lacks as a letter, bytes that are no UTF-8, or more than out holds.
inline constexpr std::size_t NoDosSpelling = static_cast<std::size_t>(-1);
std::size_t DosSpellingOf(std::string_view hostName, std::span<char> out);

// The host spelling of a DOS name: ASCII as it is, each letter from 128 up as its UTF-8. False
// for any other byte from 128 up (a line, a sign), which no host name is made of.
bool HostSpellingOf(std::string_view dosName, std::string& hostName);
