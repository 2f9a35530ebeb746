// The text window: the swapped colours, the text cursor, the word-wrapped text and the
// wait for Enter or Esc after it, and the screens nested windows give back as they close.

#include <gtest/gtest.h>

#include <string>

#include "TestMachine.h"
#include "WindowFixture.h"
#include "common/Globals.h"
#include "dialogs/Window.h"
#include "platform/services/HeapServices.h"
#include "screen/ConsoleText.h"
#include "screen/Keys.h"

namespace {

// Code page 437's double-line corners, top left and bottom right.
constexpr uint8_t DoubleTopLeft = 201, DoubleBottomRight = 188;

using namespace WindowFixture;

TEST(TextWindowTest, OpenTextShowsSwappedColoursAndPlacesTheTextCursor) {
    StartMachine();
    CurrentAttr = 7;
    TextWindow window;
    // The right and bottom edges are exclusive: the frame's last column is 64 and its last row 14,
    // so cells at column 65 and row 15 keep attribute 7. The text starts two cells in from the
    // corner, 16 + 2 = 18 and 7 + 2 = 9. Attribute 7 (0x07) swaps to 0x70, which is 112.
    window.OpenText(16, 7, 65, 15, 2, 7);
    EXPECT_EQ(window.Attr, 112);
    EXPECT_EQ(window.HighAttr, 112);
    EXPECT_EQ(CurrentAttr, 7);
    EXPECT_EQ(window.TextColumn, 18);
    EXPECT_EQ(window.TextRow, 9);
    EXPECT_EQ(CharAt(16, 7), DoubleTopLeft);
    EXPECT_EQ(CharAt(64, 14), DoubleBottomRight);
    EXPECT_EQ(AttrAt(16, 7), 112);
    EXPECT_EQ(AttrAt(40, 10), 112);
    EXPECT_EQ(AttrAt(65, 7), 7);
    EXPECT_EQ(AttrAt(16, 15), 7);

    // The region runs from column 18 through 63: a 46-character word fills it exactly.
    window.WriteText(std::string(46, 'w'), true);
    // Column 17 is the blank margin and column 64 the frame line, so neither a lost nor an extra
    // character could pass. Filling the last column already moves the text cursor to the start of
    // row 10.
    EXPECT_EQ(ScreenText(9, 17, 64), " " + std::string(46, 'w') + "\xBA");
    EXPECT_EQ(AttrAt(18, 9), 112);
    EXPECT_EQ(window.TextColumn, 18);
    EXPECT_EQ(window.TextRow, 10);

    window.WriteText("two words", true);
    EXPECT_EQ(ScreenText(10, 18, 26), "two words");
    EXPECT_EQ(window.TextColumn, 27);
    window.NewLine(2);
    EXPECT_EQ(window.TextColumn, 18);
    EXPECT_EQ(window.TextRow, 12);
    window.CloseText();
}

TEST(TextWindowTest, WriteTextWithoutNoWaitWaitsForEnterOrEsc) {
    // Other keys, extended ones included, are read and dropped.
    StartMachine("ab\x1b[Dc\rz");
    TextWindow window;
    window.OpenText(16, 7, 65, 15, 2, 7);
    window.WriteText("Press Enter.", false);
    EXPECT_FALSE(EscPressed);
    // The wait took everything up to Enter and nothing after it, so 'z' is the next key. The Esc
    // that opens the sequence "\x1b[D" did not count as the Esc key.
    EXPECT_EQ(GetKey(), 'z');
    window.CloseText();

    StartMachine("a\x1b");
    window.OpenText(16, 7, 65, 15, 2, 7);
    window.WriteText("Press Enter.", false);
    EXPECT_TRUE(EscPressed);
    window.CloseText();
}

TEST(TextWindowTest, NestedWindowsCloseBackToTheScreensTheyCovered) {
    StartMachine();
    FillPattern();
    GotoXY(5, 20);
    CurrentAttr = 0x1E;
    const ScreenCells untouched = VisibleCells();
    const int32_t freeBefore = HeapMemAvail();

    TextWindow outer;
    outer.OpenText(16, 7, 65, 15, 2, 7);
    outer.WriteText("The outer window's own text, long enough to wrap onto a second row.", true);
    GotoXY(4, 3);
    const ScreenCells withOuter = VisibleCells();

    TextWindow inner;
    inner.OpenText(30, 10, 62, 19, 2, 71);
    EXPECT_EQ(CurrentAttr, 71);
    // 71 is 0x47 and swaps to 0x74, which is 116. Only the window's cells get the swapped value;
    // CurrentAttr holds the attribute as passed.
    EXPECT_EQ(AttrAt(31, 11), 116);
    inner.WriteText("Inner text.", true);
    inner.CloseText();
    EXPECT_EQ(VisibleCells(), withOuter);
    EXPECT_EQ(CurrentAttr, 7);
    // The cursor comes back to where it stood, now counted on the full screen.
    EXPECT_EQ(TheMachine().Con.Right(), 80);
    EXPECT_EQ(WhereX(), 4);
    EXPECT_EQ(WhereY(), 3);

    outer.CloseText();
    EXPECT_EQ(VisibleCells(), untouched);
    EXPECT_EQ(CurrentAttr, 0x1E);
    EXPECT_EQ(WhereX(), 5);
    EXPECT_EQ(WhereY(), 20);
    EXPECT_EQ(HeapMemAvail(), freeBefore);
}

TEST(TextWindowTest, RefusedSaveAreaLeavesTheFrameOverTheUnchangedScreen) {
    // The window covers 49 x 8 cells of two bytes each, 784 bytes, which a heap of 256 cannot
    // give.
    StartMachine({}, 256);
    FillPattern();
    const ScreenCells before = VisibleCells();
    const int32_t freeBefore = HeapMemAvail();
    TextWindow window;
    window.OpenText(16, 7, 65, 15, 2, 7);
    EXPECT_EQ(Status, 0) << "the frame's own result";
    EXPECT_EQ(window.SaveArea, nullptr);
    EXPECT_EQ(CharAt(16, 7), DoubleTopLeft);
    const uint32_t inside = VideoMemory::OffsetOf(40, 10);
    // Without a save area the inside must stay uncleared, since nothing could bring it back. A
    // cell is read as one word, with the character in the low byte and the attribute in the high
    // byte.
    EXPECT_EQ(TheMachine().Video.PeekCell(inside),
              static_cast<uint16_t>(before[inside] | (before[inside + 1] << 8)));

    window.CloseText();
    EXPECT_EQ(CharAt(16, 7), DoubleTopLeft) << "nothing to restore";
    EXPECT_EQ(HeapMemAvail(), freeBefore);
    EXPECT_EQ(CurrentAttr, 7);
    EXPECT_EQ(TheMachine().Con.Right(), 80);
}

}  // namespace
