#pragma once
// A value the user gave (an option's argument, TERM) inside a message on standard error:
// the message must stay one line a terminal only prints, so whatever would end the line or
// act on the terminal is shown as an escape.

#include <string>
#include <string_view>

// Printable ASCII and UTF-8 letters as they are; a line end, a tab and a backslash as \n,
// \r, \t and \\; every other control character, and each byte that is no UTF-8, as \xHH.
std::string EscapedForMessage(std::string_view value);
