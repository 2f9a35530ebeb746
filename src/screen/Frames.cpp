#include "screen/Frames.h"

#include "common/Blank.h"
#include "common/Globals.h"
#include "common/SixteenBits.h"
#include "platform/services/Bios.h"
#include "screen/Display.h"

namespace {

// Code page 437 box-drawing characters for one pair of style letters.
struct FrameChars {
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

constexpr FrameChars FrameTable[2][2] = {
    // horizontal single: vertical single, vertical double
    {{218, 191, 192, 217, 196, 179}, {214, 183, 211, 189, 196, 186}},
    // horizontal double: vertical single, vertical double
    {{213, 184, 212, 190, 205, 179}, {201, 187, 200, 188, 205, 186}},
};

bool IsDouble(char style) { return style == 'D' || style == 'd'; }

// The wrapped writer takes a cursor and a region on the screen, a region of two columns
// or more, and a cursor inside it.
bool WrapRegionValid(uint8_t cursorColumn, uint8_t cursorRow, uint8_t leftColumn, uint8_t rightColumn) {
    const auto onScreen = [](uint8_t column) { return column >= 1 && column <= ScreenColumns; };
    return cursorRow >= 1 && cursorRow <= ScreenRows && onScreen(cursorColumn) && onScreen(leftColumn) &&
           onScreen(rightColumn) && rightColumn > leftColumn && cursorColumn >= leftColumn &&
           cursorColumn <= rightColumn;
}

// Blanks the cells from one offset up to another, as the text's own cells are written.
void BlankCells(uint32_t from, uint32_t end, uint8_t attr, bool waitRetrace) {
    for (uint32_t offset = from; offset < end; offset += 2) {
        PutCell(static_cast<uint16_t>(offset), Blank, attr, waitRetrace);
    }
}

// The column and row of the cell at a video memory offset.
void PlaceAtCell(uint32_t offset, uint8_t& column, uint8_t& row) {
    const uint32_t cellNumber = offset / 2;
    row = static_cast<uint8_t>(cellNumber / ScreenColumns + 1);
    column = static_cast<uint8_t>(cellNumber % ScreenColumns + 1);
}

}  // namespace

void DrawFrame(char hStyle, char vStyle, uint8_t column, uint8_t row, uint8_t width, uint8_t height,
               uint8_t attr) {
    Status = StatusFrameRow;
    const FrameChars& chars = FrameTable[IsDouble(hStyle)][IsDouble(vStyle)];
    if (row < 1 || row > ScreenRows) return;
    Status = StatusFrameColumn;
    if (column < 1 || column > ScreenColumns) return;
    Status = StatusFrameWidth;
    // A frame reaching past column 80 or row 25 would run on into the next rows of video
    // memory; it is refused whole instead.
    if (width < 2 || width > ScreenColumns || column + width - 1 > ScreenColumns) return;
    Status = StatusFrameHeight;
    const bool heightInRange = height >= 2 && height <= ScreenRows;
    if (heightInRange && row + height - 1 > ScreenRows) return;

    const auto right = static_cast<uint8_t>(column + width - 1);
    PutCell(CellOffset(column, row), chars.TopLeft, attr, false);
    PutCell(CellOffset(right, row), chars.TopRight, attr, false);
    if (!heightInRange) return;
    Status = 0;

    const auto bottom = static_cast<uint8_t>(row + height - 1);
    for (int r = row + 1; r <= bottom - 1; ++r) {
        PutCell(CellOffset(column, static_cast<uint8_t>(r)), chars.Vertical, attr, false);
        PutCell(CellOffset(right, static_cast<uint8_t>(r)), chars.Vertical, attr, false);
    }
    PutCell(CellOffset(column, bottom), chars.BottomLeft, attr, false);
    PutCell(CellOffset(right, bottom), chars.BottomRight, attr, false);
    for (int c = column + 1; c <= right - 1; ++c) {
        PutCell(CellOffset(static_cast<uint8_t>(c), row), chars.Horizontal, attr, false);
        PutCell(CellOffset(static_cast<uint8_t>(c), bottom), chars.Horizontal, attr, false);
    }
}

// A text longer than its field is written whole from Column and runs on through video
// memory; PutCell keeps it within the visible screen.
void WriteCentred(std::string_view text, uint8_t column, uint8_t row, uint8_t fieldWidth, uint8_t padAttr,
                  uint8_t charAttr) {
    int spare = fieldWidth - static_cast<int>(text.size());
    uint8_t outcome = 0;
    if (spare < 0) {
        spare = 0;
        outcome = StatusTextTooLong;
    }
    const int leftBlanks = spare / 2;
    const int rightBlanks = spare - leftBlanks;

    uint32_t offset = CellOffset(column, row);
    auto put = [&offset](uint8_t character, uint8_t attr) {
        if (offset <= MaxWord) PutCell(static_cast<uint16_t>(offset), character, attr, false);
        offset += 2;
    };
    for (int i = 0; i < leftBlanks; ++i) put(Blank, padAttr);
    for (char c : text) put(static_cast<uint8_t>(c), charAttr);
    for (int i = 0; i < rightBlanks; ++i) put(Blank, padAttr);
    Status = outcome;
}

void WriteWrapped(std::string_view text, uint8_t& cursorColumn, uint8_t& cursorRow, uint8_t leftColumn,
                  uint8_t rightColumn, uint8_t attr) {
    if (text.empty() || !WrapRegionValid(cursorColumn, cursorRow, leftColumn, rightColumn)) return;

    // Each cell write on the colour adapter waits for its own retrace.
    const bool waitRetrace = VideoSegment >= ColourSegment;
    const std::size_t length = text.size();
    int row = cursorRow;
    auto lineStart = [&]() -> uint32_t { return CellOffset(leftColumn, static_cast<uint8_t>(row)); };
    auto lineEnd = [&]() -> uint32_t { return CellOffset(rightColumn, static_cast<uint8_t>(row)) + 2u; };
    auto isBlankAt = [&](std::size_t index) { return index < length && text[index] == Blank; };

    uint32_t cell = CellOffset(cursorColumn, cursorRow);  // the next cell to write
    std::size_t next = 0;                                 // the next character to read
    std::size_t markIndex = 0;                            // where a cut word starts again
    uint32_t markCell = cell;

    for (;;) {
        const char c = text[next++];
        const bool exhausted = next >= length;
        if (c == Blank) {
            markIndex = next;
            markCell = cell;
            if (cell == lineStart()) {
                // One or two blanks at a line start vanish; a run of three or more is kept.
                if (exhausted) break;
                if (!(isBlankAt(next) && isBlankAt(next + 1))) continue;
            }
        }
        PutCell(static_cast<uint16_t>(cell), static_cast<uint8_t>(c), attr, waitRetrace);
        cell += 2;
        if (exhausted) break;
        if (cell != lineEnd()) continue;

        // The line is full.
        if (c != Blank && !isBlankAt(next)) {
            if (markCell == lineStart()) {
                // The word is longer than the line: split it.
                cell = lineStart();
            } else {
                // Take the word back to the next line and blank what was written of it.
                next = markIndex;
                BlankCells(markCell, lineEnd(), attr, waitRetrace);
            }
        }
        ++row;
        if (row > ScreenRows) break;  // the next line would lie past the visible screen
        cell = lineStart();
        markCell = cell;
    }

    EnableInterrupts();
    if (cell == lineEnd()) {
        // The last line was filled: the cursor goes to the start of the next one.
        cursorColumn = leftColumn;
        cursorRow = static_cast<uint8_t>(row + 1);
    } else {
        PlaceAtCell(cell, cursorColumn, cursorRow);
    }
}
