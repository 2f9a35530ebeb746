#pragma once
// A host name as the program's screen shows it. A host name is UTF-8 and may hold any byte
// but "/" and NUL; the screen holds code page 437, and whatever reaches it also reaches the
// terminal and the final screen of a scripted run.

#include <cstddef>
#include <string_view>

#include "platform/services/DosTypes.h"

// Printable ASCII as it is, a letter code page 437 has (e acute, sharp s, omega) as that
// letter, and anything else (control bytes, ESC, bytes that are no UTF-8, letters code page
// 437 lacks) as "?": a hostile name can never send a terminal sequence, nor draw the
// pictures the adapter has for control codes as if they were part of the name.
HostNameText HostNameForScreen(std::string_view hostName);
// The same for any host text (a path), into at most room characters; the count written.
// A text that fills room may have been cut.
std::size_t ScreenTextOf(std::string_view hostText, char* shown, std::size_t room);
