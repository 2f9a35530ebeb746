// The menu window: its frame and title, the highlight bar and its limits, and the two key
// readers' answers for Enter, letters, extended keys and Esc.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TestMachine.h"
#include "WindowFixture.h"
#include "common/Globals.h"
#include "dialogs/Window.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"
#include "screen/Keys.h"

namespace {

constexpr uint8_t SingleTopLeft = 218, SingleVertical = 179;

using namespace WindowFixture;

TEST(MenuWindowTest, MenuWithTitleHidesTheCursorAndPaintsTheBarOnFirstRead) {
    Machine& machine = StartMachine("\r");
    const uint16_t startShape = machine.Cursor.Shape;
    MenuWindow menu;
    menu.OpenMenu(5, 12, 33, 18, 23, 2);
    ASSERT_EQ(Status, 0);
    EXPECT_EQ(CharAt(5, 12), SingleTopLeft);
    EXPECT_EQ(machine.Cursor.Shape, 0x2020);
    menu.SetTitle("Select an option");
    EXPECT_EQ(ScreenText(12, 9, 26), "\xC4Select an option\xC4");
    Write("first");
    EXPECT_EQ(ScreenText(13, 6, 10), "first");
    EXPECT_EQ(AttrAt(6, 14), 23) << "the bar waits for the first read";

    menu.ReadPick(2);
    for (int column = 6; column <= 31; ++column) EXPECT_EQ(AttrAt(column, 14), 113) << column;
    EXPECT_EQ(AttrAt(5, 14), 23);
    EXPECT_EQ(AttrAt(32, 14), 23);
    EXPECT_EQ(AttrAt(6, 13), 23);

    menu.CloseMenu();
    EXPECT_EQ(machine.Cursor.Shape, startShape);
}

TEST(MenuWindowTest, BarStopsAtTheFirstAndLastInsideRows) {
    StartMachine();
    MenuWindow menu;
    menu.OpenMenu(5, 12, 33, 18, 23, 1);
    menu.DrawBar();
    ScreenCells shot = VisibleCells();
    menu.BarUp();
    EXPECT_EQ(menu.BarRow, 1);
    EXPECT_EQ(VisibleCells(), shot);

    for (int i = 0; i < 3; ++i) menu.BarDown();
    EXPECT_EQ(menu.BarRow, 4);
    EXPECT_EQ(AttrAt(6, 16), 113);
    EXPECT_EQ(AttrAt(6, 13), 23);
    shot = VisibleCells();
    menu.BarDown();
    EXPECT_EQ(menu.BarRow, 4);
    EXPECT_EQ(VisibleCells(), shot);
    menu.CloseMenu();
}

// Rows below those that hold something: the bar goes no lower, and Enter there is ignored
// until the bar is back on a row that holds something.
TEST(MenuWindowTest, BarStopsAtTheLastRowThatHoldsSomething) {
    StartMachine("\r\x1b[B\x1b[A\x1b[A\r");
    MenuWindow menu;
    menu.OpenMenu(5, 12, 33, 18, 23, 1);
    EXPECT_EQ(menu.PickRows, 4) << "every inside row at the start";
    WriteLn("ONE");
    Write("TWO");
    menu.PickRows = 2;
    menu.BarDown();
    menu.BarDown();
    EXPECT_EQ(menu.BarRow, 2);
    menu.BarRow = 3;  // as a shorter page leaves it
    const TitleStr pick = menu.ReadPick(3);
    EXPECT_EQ(std::string(pick.View()), "ONE");
    EXPECT_EQ(menu.BarRow, 1);
    menu.CloseMenu();
}

struct PickCase {
    const char* Keys;
    std::string Result;
    bool Extended;
    bool Esc;
    int BarRow;
};

TEST(MenuWindowTest, ReadPickAnswers) {
    const std::array<PickCase, 8> cases{{
        {"\r", "README.TXT   ", false, false, 1},
        {"\x1b[B\r", std::string(13, ' '), false, false, 2},
        {"x", "x", false, false, 1},
        {"\x1bOQ", std::string(1, char{60}), true, false, 1},
        {"\x1b[6~", std::string(1, char{81}), true, false, 1},
        {"\x1b", "", false, true, 1},
        {"\x1b[A\x1b[B\x1b[B\x1b[A\x1b[Bq", "q", false, false, 3},
        {"\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\r", std::string(13, ' '), false, false, 4},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        StartMachine(c.Keys);
        MenuWindow menu;
        menu.OpenMenu(5, 12, 33, 18, 23, 1);
        Write("README.TXT");
        const TitleStr pick = menu.ReadPick(13);
        EXPECT_EQ(std::string(pick.View()), c.Result);
        EXPECT_EQ(ExtendedKey, c.Extended);
        EXPECT_EQ(EscPressed, c.Esc);
        EXPECT_EQ(menu.BarRow, c.BarRow);
        EXPECT_EQ(AttrAt(6, 12 + c.BarRow), 113) << "the bar stays painted";
        menu.CloseMenu();
    }
}

TEST(MenuWindowTest, ReadPickCountIsHeldToTheRowReadBack) {
    StartMachine("\r");
    MenuWindow menu;
    menu.OpenMenu(5, 12, 33, 18, 23, 1);
    Write("abc");
    const TitleStr pick = menu.ReadPick(60);
    ASSERT_EQ(pick.Length(), 27);
    EXPECT_EQ(pick.View().substr(0, 3), "abc");
    EXPECT_EQ(static_cast<uint8_t>(pick.At(27)), SingleVertical) << "the right frame cell";
    menu.CloseMenu();
}

struct ChoiceCase {
    const char* Keys;
    char Choice;
    bool Esc;
};

TEST(MenuWindowTest, ReadChoiceAnswers) {
    const std::array<ChoiceCase, 7> cases{{
        {"\x1b[B\r", 'B', false},
        {"\r", 'A', false},
        {"c", 'C', false},
        {"C", 'C', false},
        {"\x1b[6~\x1bOQ\x1b[B\x1b[B\r", 'C', false},  // PgDn and F2 name no option
        {"7", '7', false},
        {"\x1b", 0, true},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        StartMachine(c.Keys);
        MenuWindow menu;
        menu.OpenMenu(5, 12, 33, 18, 23, 1);
        WriteLn(" A. Sort by Name");
        WriteLn(" B. Sort by Date");
        Write(" C. Sort by Size");
        EXPECT_EQ(menu.ReadChoice(2), c.Choice);
        EXPECT_EQ(EscPressed, c.Esc);
        EXPECT_FALSE(ExtendedKey);
        menu.CloseMenu();
    }
}

TEST(MenuWindowTest, RefusedSaveAreaLeavesTheScreenAndKeysAlone) {
    Machine& machine = StartMachine("x", 256);
    FillPattern();
    const ScreenCells before = VisibleCells();
    const uint16_t shape = machine.Cursor.Shape;

    MenuWindow menu;
    menu.OpenMenu(5, 12, 33, 18, 23, 1);
    EXPECT_EQ(Status, 99);
    EXPECT_EQ(menu.SaveArea, nullptr);
    EXPECT_EQ(VisibleCells(), before);
    EXPECT_EQ(machine.Cursor.Shape, shape);
    EXPECT_EQ(menu.ReadPick(13).Length(), 0);
    EXPECT_EQ(menu.ReadChoice(2), 0);
    EXPECT_EQ(Status, 99);
    EXPECT_EQ(VisibleCells(), before);
    // No key was taken by either read.
    Status = 0;
    EXPECT_EQ(GetKey(), 'x');
}

}  // namespace
