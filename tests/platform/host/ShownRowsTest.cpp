// The rows a terminal of 24 or more rows shows of the 25.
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

}  // namespace
