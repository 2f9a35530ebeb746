// The rows a terminal of 24 or more rows shows of the 25, and where it shows them.
#include "platform/host/ShownRows.h"

namespace {

constexpr bool Shows(int terminalRows, int cursorRow, int first, int count) {
    const ShownRows shown = RowsShown(terminalRows, cursorRow);
    return shown.First == first && shown.Count == count;
}

static_assert(Shows(25, 0, 0, 25) && Shows(25, 24, 0, 25) && Shows(60, 24, 0, 25));
// One row short: the top 24 until the cursor is on row 25 (0-based 24), then the bottom
// 24; a cursor hidden below the screen keeps the top ones.
static_assert(Shows(24, 0, 0, 24) && Shows(24, 23, 0, 24) && Shows(24, 24, 1, 24));
static_assert(Shows(24, 25, 0, 24) && Shows(24, 200, 0, 24));

constexpr bool Placed(int terminalRows, int terminalColumns, int top, int left) {
    const ScreenPlace place = PlaceOnTerminal(terminalRows, terminalColumns);
    return place.Top == top && place.Left == left;
}

// The screen's own size, and one row short, stand where they always did.
static_assert(Placed(25, 80, 0, 0) && Placed(24, 80, 0, 0));
// Larger: in the middle, the odd spare row or column below or to the right.
static_assert(Placed(30, 90, 2, 5) && Placed(26, 81, 0, 0) && Placed(27, 82, 1, 1) &&
              Placed(50, 200, 12, 60));
// Wider only: centred across, the rows as before.
static_assert(Placed(24, 120, 0, 20) && Placed(25, 100, 0, 10));

}  // namespace
