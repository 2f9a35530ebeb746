// The window object: geometry and colours, frame texts, and the screen given back exactly
// when windows close. The menu and text kinds have tests of their own.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TestMachine.h"
#include "WindowFixture.h"
#include "common/Globals.h"
#include "dialogs/Window.h"
#include "platform/services/HeapServices.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"
#include "screen/Keys.h"

namespace {

constexpr uint8_t DoubleTopLeft = 201, DoubleTopRight = 187, DoubleBottomLeft = 200, DoubleBottomRight = 188;
constexpr uint8_t SingleTopLeft = 218;

using namespace WindowFixture;

// The first and last column of a row that show the given character.
std::pair<int, int> TextSpan(int row, char textChar) {
    // Columns count from 1, so 0 means not found yet, and a row without the character gives {0,
    // 0}. Gaps inside the span are not noticed.
    int first = 0, last = 0;
    for (int column = 1; column <= ScreenColumns; ++column) {
        if (CharAt(column, row) == static_cast<uint8_t>(textChar)) {
            if (first == 0) first = column;
            last = column;
        }
    }
    return {first, last};
}

// Open saves the cursor and attribute, reserves the block for the cells beneath and switches
// CurrentAttr; drawing is left to the Show calls. The width is 74 - 28 = 46 and the height 20 - 5
// = 15, since the right and bottom bounds lie just outside the window.
TEST(WindowTest, OpenFillsTheFieldsAndDrawsNothing) {
    StartMachine();
    FillPattern();
    GotoXY(10, 3);
    CurrentAttr = 7;
    const ScreenCells before = VisibleCells();
    const int32_t freeBefore = HeapMemAvail();

    Window window;
    window.Open(28, 5, 74, 20, 31);
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(window.Width, 46);
    EXPECT_EQ(window.Height, 15);
    EXPECT_EQ(window.HighAttr, 113);
    EXPECT_EQ(window.SavedX, 10);
    EXPECT_EQ(window.SavedY, 3);
    EXPECT_EQ(window.SavedAttr, 7);
    EXPECT_EQ(CurrentAttr, 31);
    ASSERT_NE(window.SaveArea, nullptr);
    // 46 x 15 cells at two bytes each; the heap may round the block up.
    EXPECT_GE(freeBefore - HeapMemAvail(), 1380);
    EXPECT_EQ(VisibleCells(), before);
    window.Close();
}

TEST(WindowTest, SaveAreaLargerThanOneHeapBlockIsRefusedNotCut) {
    // 200 x 164 cells need 65,600 bytes; cut to 16 bits that would be a block of 64 bytes,
    // far too small for the cells the show then saves.
    StartMachine();
    FillPattern();
    const ScreenCells before = VisibleCells();
    const int32_t freeBefore = HeapMemAvail();
    Window window;
    window.Open(1, 1, 201, 165, 7);
    EXPECT_EQ(Status, 99);
    EXPECT_EQ(window.SaveArea, nullptr);
    EXPECT_EQ(HeapMemAvail(), freeBefore);
    window.ShowDouble();
    EXPECT_EQ(VisibleCells(), before) << "a frame that does not fit is refused";
    // There is no block to give back, so Close must leave the heap as it was.
    window.Close();
    EXPECT_EQ(HeapMemAvail(), freeBefore);
}

TEST(WindowTest, HighlightAttributeSwapsColoursAndDropsIntensityAndBlink) {
    // 31 is 0x1F: background 1 becomes the foreground, and foreground F loses its intensity bit
    // and becomes background 7, giving 0x71 = 113. 23 gives 113 too, so the original cannot be
    // worked back from the result.
    const std::array<std::pair<uint8_t, uint8_t>, 5> cases{
        {{7, 112}, {23, 113}, {31, 113}, {71, 116}, {0xFF, 0x77}}};
    for (auto [attr, high] : cases) EXPECT_EQ(HighAttrOf(attr), high) << int(attr);
}

TEST(WindowTest, ShowDoubleFramesTheRectangleAndConfinesConsoleText) {
    StartMachine();
    FillPattern();
    // Column 74 and row 20 are the first outside the exclusive bounds; a frame drawn one cell too
    // far would overwrite the pattern there.
    const uint8_t outsideRight = CharAt(74, 5), outsideBelow = CharAt(28, 20);
    Window window;
    window.Open(28, 5, 74, 20, 31);
    window.ShowDouble();

    EXPECT_EQ(CharAt(28, 5), DoubleTopLeft);
    EXPECT_EQ(CharAt(73, 5), DoubleTopRight);
    EXPECT_EQ(CharAt(28, 19), DoubleBottomLeft);
    EXPECT_EQ(CharAt(73, 19), DoubleBottomRight);
    EXPECT_EQ(AttrAt(73, 19), 31);
    EXPECT_EQ(CharAt(29, 6), ' ');
    EXPECT_EQ(AttrAt(72, 18), 31);
    EXPECT_EQ(CharAt(74, 5), outsideRight);
    EXPECT_EQ(CharAt(28, 20), outsideBelow);

    const Console& console = TheMachine().Con;
    // The console region lies one cell in from each side of the frame, so the Write below lands at
    // 29, 6 without a GotoXY.
    EXPECT_EQ(console.Left(), 29);
    EXPECT_EQ(console.Top(), 6);
    EXPECT_EQ(console.Right(), 72);
    EXPECT_EQ(console.Bottom(), 18);
    Write("x");
    EXPECT_EQ(CharAt(29, 6), 'x');
    EXPECT_EQ(AttrAt(29, 6), 31);
    window.Close();
}

TEST(WindowTest, CloseGivesBackCellsAttributeCursorAndHeap) {
    StartMachine();
    FillPattern();
    GotoXY(10, 3);
    CurrentAttr = 0x1E;
    const ScreenCells before = VisibleCells();
    const int32_t freeBefore = HeapMemAvail();

    Window window;
    window.Open(28, 5, 74, 20, 31);
    window.ShowSingle();
    EXPECT_EQ(CharAt(28, 5), SingleTopLeft);
    window.SetTitle("abc");
    Write("some console text in the window");
    window.Close();

    EXPECT_EQ(VisibleCells(), before);
    EXPECT_EQ(CurrentAttr, 0x1E);
    EXPECT_EQ(HeapMemAvail(), freeBefore);
    const Console& console = TheMachine().Con;
    EXPECT_EQ(console.Left(), 1);
    EXPECT_EQ(console.Top(), 1);
    EXPECT_EQ(console.Right(), 80);
    EXPECT_EQ(console.Bottom(), 25);
    EXPECT_EQ(WhereX(), 10);
    EXPECT_EQ(WhereY(), 3);
}

struct FrameTextCase {
    int Length;
    int FirstColumn;
    int LastColumn;
};

TEST(WindowTest, TitleStartsOneColumnLeftOfCentreAndIsCutToTheWidth) {
    // On the 46-column window at column 28.
    const std::array<FrameTextCase, 5> cases{{
        {3, 48, 50},   // k = 21
        {31, 34, 64},  // k = 7
        {44, 28, 71},  // k = 1: starts on the corner column
        {46, 28, 73},  // the whole top line, both corners
        {60, 28, 73},  // cut to the width
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        StartMachine();
        Window window;
        window.Open(28, 5, 74, 20, 31);
        window.ShowDouble();
        window.SetTitle(std::string(static_cast<std::size_t>(c.Length), 'T'));
        EXPECT_EQ(TextSpan(5, 'T'), (std::pair<int, int>{c.FirstColumn, c.LastColumn}));
        EXPECT_EQ(AttrAt(c.FirstColumn, 5), 31);
        EXPECT_EQ(CharAt(28, 19), DoubleBottomLeft) << "a title never scrolls the window";
        Write("n");
        EXPECT_EQ(CharAt(29, 6), 'n') << "console text goes on at the first inside row";
        window.Close();
    }
}

TEST(WindowTest, FooterIsCentredOnTheBottomLineAndKeptBetweenTheCorners) {
    const std::array<FrameTextCase, 4> cases{{
        {31, 34, 64},  // k = 7, the program's own footer
        {44, 28, 71},  // k = 1
        {45, 29, 72},  // Width - 1: cut to 44 and kept between the corners
        {80, 29, 72},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        StartMachine();
        Window window;
        window.Open(28, 5, 74, 20, 31);
        window.ShowDouble();
        window.SetFooter(std::string(static_cast<std::size_t>(c.Length), 'F'));
        EXPECT_EQ(TextSpan(19, 'F'), (std::pair<int, int>{c.FirstColumn, c.LastColumn}));
        EXPECT_EQ(CharAt(73, 19), DoubleBottomRight);
        // Had the console scrolled the rectangle, the top frame line would have moved up.
        EXPECT_EQ(CharAt(28, 5), DoubleTopLeft);
        Write("n");
        EXPECT_EQ(CharAt(29, 6), 'n');
        window.Close();
    }
}

}  // namespace
