#pragma once
// The final screen of a scripted run as plain text: what a person would have seen on the
// 80 x 25 display, for a script or a test to read from standard output.

#include <string>

#include "platform/services/VideoTypes.h"

// The visible screen as UTF-8 text through the CP437 glyphs, one line a row, each ended by
// a line feed; trailing blanks are cut and trailing empty rows dropped, so a blank screen
// gives the empty string.
std::string ScreenDumpText(const VideoMemory& video);
