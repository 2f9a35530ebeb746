#pragma once
// Which rows of the 25 a terminal shows. Most terminal windows open at 24 rows, one short
// of the display: they show 24 rows that follow the cursor, the top 24 while it is above
// the last row and the bottom 24 while it is on it, where console text scrolls. No window
// of the program reaches the last row, so a window is always seen whole.

#include "platform/machine/Video.h"

struct ShownRows {
    int First = 0;  // 0-based row of video memory on the terminal's top row
    int Count = ScreenRows;
};

inline constexpr int FewestRows = ScreenRows - 1;

// terminalRows must be FewestRows or more (fewer get the too-small notice); cursorRow is
// the cursor's 0-based row, which may lie below the screen when it is hidden that way.
constexpr ShownRows RowsShown(int terminalRows, int cursorRow) {
    if (terminalRows >= ScreenRows) return {0, ScreenRows};
    return {cursorRow == ScreenRows - 1 ? 1 : 0, FewestRows};
}
