#pragma once
// What the screen asked while the program waited for a key, as one line of text in code
// page 437: for a script whose keys ran out, where the run stopped, told as the user at the
// screen would have seen it.

#include <string>

#include "platform/services/VideoTypes.h"

// An alert box's message while one is shown. Otherwise, where the cursor is shown, the
// nearest row at or above it that holds words; where it is hidden (a window waits for a
// key), the lowest row that asks for one, or else the lowest words. Of a row only the first
// stretch of words between frames counts, so that a window over console text does not run
// into it.
std::string QuestionOnScreen(const VideoMemory& video, const CursorState& cursor);
