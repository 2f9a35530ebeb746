/*
 * Checks how frames, centred fields and wrapped text are drawn, by calling each routine on a fresh
 * emulated machine and reading the cells back. Success or refusal of frames and centred text is
 * reported in the global Status, which is set to a stray value first where its reset matters.
 * Wrapped text reports through its column and row arguments instead, which move to the place where
 * the next text would go. Untouched cells count as much as written ones, so the tests fill rows
 * with dots or compare whole copies of video memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "common/Globals.h"
#include "screen/Display.h"
#include "screen/Frames.h"

namespace {

std::vector<uint8_t> Snapshot() {
    const uint8_t* data = TheMachine().Video.Data();
    return {data, data + VideoMemory::SizeBytes};
}

uint8_t CharAt(int column, int row) { return TheMachine().Video.CharAt(column, row); }
uint8_t AttrAt(int column, int row) { return TheMachine().Video.AttrAt(column, row); }

// The horizontal style picks the top and bottom line and the vertical style the sides; a corner
// depends on both. D with S gives 205 across, 179 down and the mixed corner 213.
struct FrameCase {
    char hStyle, vStyle;
    uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Letter case does not matter, and the unknown letter x draws the same single line as S.
TEST(DrawFrame, AllFourStylePairs) {
    const FrameCase cases[] = {
        {'S', 'S', 218, 191, 192, 217, 196, 179}, {'D', 'S', 213, 184, 212, 190, 205, 179},
        {'d', 's', 213, 184, 212, 190, 205, 179}, {'S', 'D', 214, 183, 211, 189, 196, 186},
        {'x', 'd', 214, 183, 211, 189, 196, 186}, {'D', 'D', 201, 187, 200, 188, 205, 186},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE((std::string{c.hStyle, c.vStyle}));
        FreshMachine();
        Status = 9;
        // Column 10 and width 20 end at column 29, and row 5 and height 6 end at row 10, as both
        // edges count.
        DrawFrame(c.hStyle, c.vStyle, 10, 5, 20, 6, 112);
        EXPECT_EQ(Status, 0);
        EXPECT_EQ(CharAt(10, 5), c.topLeft);
        EXPECT_EQ(CharAt(29, 5), c.topRight);
        EXPECT_EQ(CharAt(10, 10), c.bottomLeft);
        EXPECT_EQ(CharAt(29, 10), c.bottomRight);
        for (int row = 6; row <= 9; ++row) {
            EXPECT_EQ(CharAt(10, row), c.vertical);
            EXPECT_EQ(CharAt(29, row), c.vertical);
            EXPECT_EQ(CharAt(11, row), ' ');  // the inside is not touched
            EXPECT_EQ(AttrAt(11, row), 7);
        }
        for (int column = 11; column <= 28; ++column) {
            EXPECT_EQ(CharAt(column, 5), c.horizontal);
            EXPECT_EQ(CharAt(column, 10), c.horizontal);
            EXPECT_EQ(AttrAt(column, 10), 112);
        }
        // One cell outside two opposite corners, to catch a line drawn too long.
        EXPECT_EQ(CharAt(9, 5), ' ');
        EXPECT_EQ(CharAt(30, 10), ' ');
    }
}

TEST(DrawFrame, SmallestFrames) {
    FreshMachine();
    // Width 2 leaves no column between the corners and height 3 a single row of sides, so the
    // horizontal loop must cope with a count of zero.
    DrawFrame('S', 'S', 1, 1, 2, 3, 7);  // corners and sides only
    EXPECT_EQ(ScreenText(1, 1, 3), "\xDA\xBF ");
    EXPECT_EQ(ScreenText(2, 1, 3), "\xB3\xB3 ");
    EXPECT_EQ(ScreenText(3, 1, 3), "\xC0\xD9 ");
    // Height 2 leaves no side rows, and 24 + 2 - 1 = 25 is the last row that still fits.
    DrawFrame('S', 'S', 1, 24, 4, 2, 7);  // corners and top and bottom only, on the last rows
    EXPECT_EQ(ScreenText(24, 1, 5), "\xDA\xC4\xC4\xBF ");
    EXPECT_EQ(ScreenText(25, 1, 5), "\xC0\xC4\xC4\xD9 ");
    EXPECT_EQ(Status, 0);
}

// The arguments are checked in the order row, column, width, height; a height out of range
// still leaves the top corners drawn, a frame past the screen's edge nothing.
TEST(DrawFrame, RejectedArgumentsDrawNothingButABadHeightsTopCorners) {
    struct Case {
        const char* Name;
        uint8_t column, row, width, height, status;
        bool topCorners;
    };
    // Two kinds of bad height differ. One outside 2 to 25 is noticed after the top corners are
    // drawn, so height 26 leaves them. A valid height that runs off the screen is refused before
    // any drawing: row 21 with height 6 would end at row 26. Likewise column 61 with width 21
    // would end at column 81.
    const Case cases[] = {
        {"row 0", 10, 0, 20, 6, StatusFrameRow, false},
        {"row past the screen", 10, 26, 20, 6, StatusFrameRow, false},
        {"column 0", 0, 5, 20, 6, StatusFrameColumn, false},
        {"column past the screen", 81, 5, 20, 6, StatusFrameColumn, false},
        {"width 0", 10, 5, 0, 6, StatusFrameWidth, false},
        {"width 1", 10, 5, 1, 6, StatusFrameWidth, false},
        {"width past the screen", 10, 5, 81, 6, StatusFrameWidth, false},
        {"height 1", 10, 5, 20, 1, StatusFrameHeight, true},
        {"height past the screen", 10, 5, 20, 26, StatusFrameHeight, true},
        {"height 0", 10, 5, 20, 0, StatusFrameHeight, true},
        // Frames that do not fit on the screen are refused whole.
        {"running past the right edge", 61, 5, 21, 6, StatusFrameWidth, false},
        {"running past the bottom", 10, 21, 20, 6, StatusFrameHeight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshMachine();
        const auto before = Snapshot();
        DrawFrame('D', 'D', c.column, c.row, c.width, c.height, 112);
        EXPECT_EQ(Status, c.status);
        auto expected = before;
        if (c.topCorners) {
            expected[CellOffset(c.column, c.row)] = 201;
            expected[CellOffset(c.column, c.row) + 1] = 112;
            // The width counts both corners, so the right one stands at 10 + 20 - 1 = 29.
            const auto right = static_cast<uint8_t>(c.column + c.width - 1);
            expected[CellOffset(right, c.row)] = 187;
            expected[CellOffset(right, c.row) + 1] = 112;
        }
        EXPECT_EQ(Snapshot(), expected);
    }
}

// Free cells are halved and the left half rounded down: 11 - 6 = 5 gives 2 blanks before and 3
// after. Status becomes 1 when the text is wider than its field, though it is still written.
TEST(WriteCentred, PlacesTextAndPadding) {
    struct Case {
        std::string text;
        uint8_t fieldWidth;
        std::string shown;  // columns 5..(5 + shown length - 1)
        uint8_t status;
    };
    const Case cases[] = {
        {"Error!", 11, "  Error!   ", 0},  // the odd blank goes to the right
        {"Error!", 10, "  Error!  ", 0},         {"abcdefghij", 10, "abcdefghij", 0}, {"", 4, "    ", 0},
        {"abcdefghijkl", 10, "abcdefghijkl", 1},  // written whole, no blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FreshMachine();
        // Dots tell a blank that was written from a cell that was left alone.
        for (int column = 1; column <= 80; ++column)
            TheMachine().Video.Poke(VideoMemory::OffsetOf(column, 3), '.');
        Status = 9;
        WriteCentred(c.text, 5, 3, c.fieldWidth, 0x17, 0x70);
        EXPECT_EQ(Status, c.status);
        const int last = 5 + static_cast<int>(c.shown.size()) - 1;
        EXPECT_EQ(ScreenText(3, 5, last), c.shown);
        EXPECT_EQ(CharAt(4, 3), '.');
        EXPECT_EQ(CharAt(last + 1, 3), '.');
        for (int column = 5; column <= last; ++column) {
            // This works because no sample text holds a blank of its own. The first attribute
            // passed is for the padding, the second for the text.
            const bool pad = c.shown[column - 5] == ' ';
            EXPECT_EQ(AttrAt(column, 3), pad ? 0x17 : 0x70) << column;
        }
    }
}

// The field width does not cut the text; only the end of the visible screen does.
TEST(WriteCentred, OverlongTextRunsOnButStopsAtTheScreenEnd) {
    FreshMachine();
    WriteCentred("abcdef", 78, 1, 4, 7, 7);
    EXPECT_EQ(ScreenText(1, 78, 80), "abc");
    EXPECT_EQ(ScreenText(2, 1, 4), "def ");  // on into the next row, as video memory runs
    EXPECT_EQ(Status, 1);

    FreshMachine();
    const auto before = Snapshot();
    // After column 80 of row 25 the next offset is 4000, just off the screen, so d, e and f are
    // dropped.
    WriteCentred("abcdef", 78, 25, 4, 0x70, 0x70);
    EXPECT_EQ(ScreenText(25, 78, 80), "abc");
    auto expected = before;
    for (int i = 0; i < 3; ++i) {
        expected[CellOffset(static_cast<uint8_t>(78 + i), 25)] = static_cast<uint8_t>('a' + i);
        expected[CellOffset(static_cast<uint8_t>(78 + i), 25) + 1] = 0x70;
    }
    EXPECT_EQ(Snapshot(), expected);  // nothing past the last visible cell
}

// The start column and row are also what the call changes; endColumn and endRow are their values
// afterwards.
struct WrapCase {
    const char* name;
    std::string text;
    uint8_t column, row, left, right;
    std::vector<std::string> rows;  // expected text of columns left..right from the start row
    uint8_t endColumn, endRow;
};

TEST(WriteWrapped, WrapsTakesBackSplitsAndStops) {
    // A word that crosses the right edge is blanked where it stood and written again on the next
    // row. In "one two three" with width 6, "tw" fits, the o does not, and row 1 becomes "one" and
    // three blanks. A word longer than the whole line has nowhere better to go and is split at the
    // edge. On row 25 there is no next row, so writing stops there. The end row can be 26, a start
    // that a further call refuses, so callers must check it before going on.
    const WrapCase cases[] = {
        {"word taken back", "one two three", 1, 1, 1, 6, {"one   ", "two   ", "three."}, 6, 3},
        {"blank ends the line", "hello world", 5, 1, 1, 10, {"....hello ", "world....."}, 6, 2},
        {"long word split", "abcdefghij", 1, 1, 1, 4, {"abcd", "efgh", "ij.."}, 3, 3},
        {"ends on the right column", "abcd ef", 1, 1, 1, 4, {"abcd", "ef.."}, 3, 2},
        {"ends exactly at the edge", "ab cd", 1, 1, 1, 5, {"ab cd", "....."}, 1, 2},
        {"one leading blank dropped", "ab  cd", 1, 1, 1, 3, {"ab ", "cd."}, 3, 2},
        {"two leading blanks dropped", "  ab", 2, 1, 2, 6, {"ab..."}, 4, 1},
        {"three leading blanks kept", "   ab", 2, 1, 2, 8, {"   ab.."}, 7, 1},
        {"lone blank at a line start", " ", 2, 1, 2, 8, {"......."}, 2, 1},
        {"bottom row, word left over", "abcd efgh", 1, 25, 1, 4, {"abcd"}, 5, 25},
        {"bottom row, word split", "abcdefgh", 1, 25, 1, 4, {"abcd"}, 1, 25},
        {"bottom row, text ends at edge", "abcd", 1, 25, 1, 4, {"abcd"}, 1, 26},
        {"bottom row, right column 80", "abcd efgh", 77, 25, 77, 80, {"abcd"}, 1, 26},
        {"starts mid-line", "xy z", 3, 2, 1, 4, {"..xy", "z..."}, 2, 3},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachine();
        // Steps by two to change characters only, leaving the attribute bytes as they were.
        for (uint32_t offset = 0; offset < VisibleBytes; offset += 2) TheMachine().Video.Poke(offset, '.');
        // Copies, because WriteWrapped takes both by reference and the case still needs its start
        // row for the comparison.
        uint8_t column = c.column;
        uint8_t row = c.row;
        WriteWrapped(c.text, column, row, c.left, c.right, 0x1F);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(ScreenText(c.row + static_cast<int>(i), c.left, c.right), c.rows[i]) << i;
        }
        EXPECT_EQ(column, c.endColumn);
        EXPECT_EQ(row, c.endRow);
        EXPECT_TRUE(TheMachine().InterruptsEnabled);
    }
}

TEST(WriteWrapped, ColourAdapterWaitsAndEndsWithInterruptsOn) {
    FreshMachine();
    // This segment selects the path that waits before writing. A waiting cell write leaves
    // interrupts off, so WriteWrapped has to turn them on again before it returns.
    VideoSegment = 0xB800;
    uint8_t column = 1, row = 1;
    WriteWrapped("ab", column, row, 1, 10, 7);
    EXPECT_TRUE(TheMachine().InterruptsEnabled);
    EXPECT_EQ(ScreenText(1, 1, 2), "ab");
    EXPECT_EQ(TheMachine().Video.AttrAt(1, 1), 7);
}

// A start must lie on the screen and between left and right, and left must be less than right:
// even 5 to 5 is refused. Empty text is refused as well. Nothing but the unmoved column and row
// tells the caller.
TEST(WriteWrapped, RefusedArgumentsWriteNothing) {
    struct Case {
        std::string text;
        uint8_t column, row, left, right;
    };
    const Case cases[] = {
        {"ab", 5, 1, 5, 5},  {"", 1, 1, 1, 10},   {"ab", 12, 1, 1, 10},
        {"ab", 1, 1, 2, 10}, {"ab", 1, 0, 1, 10}, {"ab", 1, 26, 1, 10},
        {"ab", 0, 1, 0, 10}, {"ab", 1, 1, 1, 81}, {"ab", 5, 1, 10, 5},
    };
    for (const Case& c : cases) {
        FreshMachine();
        TheMachine().InterruptsEnabled = true;
        const auto before = Snapshot();
        uint8_t column = c.column, row = c.row;
        WriteWrapped(c.text, column, row, c.left, c.right, 0x70);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

}  // namespace
