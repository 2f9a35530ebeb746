#pragma once
// Which rows of the 25 a terminal shows, and where on it. Most terminal windows open at 24
// rows, one short of the display: they show 24 rows that follow the cursor, the top 24
// while it is above the last row and the bottom 24 while it is on it, where console text
// scrolls. No window of the program reaches the last row, so a window is always seen whole.
// A larger terminal shows the screen in its middle, where the eye looks first, not in a
// corner with the rest of the terminal empty beside and below it.

#include "platform/services/VideoTypes.h"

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

// The terminal's cell where the screen's top-left cell stands, 0-based: the room left over
// split in two, the odd row or column of it below or to the right. Only a terminal with
// rows to spare moves the screen down; one of 24 rows keeps its rows following the cursor.
struct ScreenPlace {
    int Top = 0;
    int Left = 0;
};

constexpr ScreenPlace PlaceOnTerminal(int terminalRows, int terminalColumns) {
    return {terminalRows > ScreenRows ? (terminalRows - ScreenRows) / 2 : 0,
            terminalColumns > ScreenColumns ? (terminalColumns - ScreenColumns) / 2 : 0};
}
