#include "platform/machine/Console.h"

#include <gtest/gtest.h>

#include "TestMachine.h"

TEST(Console, WritesWrapAtTheWindowEdgeAndScrollAtItsBottom) {
    Machine& machine = FreshMachine();
    Console& console = machine.Con;
    console.SetWindow(10, 5, 14, 6);
    console.Write("abcdefg", 0x1F);
    EXPECT_EQ(ScreenText(5, 10, 14), "abcde");
    EXPECT_EQ(ScreenText(6, 10, 14), "fg   ");
    EXPECT_EQ(console.WhereX(), 3);
    EXPECT_EQ(console.WhereY(), 2);
    console.LineEnd(0x1F);
    // Past the bottom row the window scrolls one row; the new row is blank in the attribute.
    EXPECT_EQ(ScreenText(5, 10, 14), "fg   ");
    EXPECT_EQ(ScreenText(6, 10, 14), "     ");
    EXPECT_EQ(machine.Video.AttrAt(10, 6), 0x1F);
    EXPECT_EQ(console.WhereX(), 1);
    EXPECT_EQ(console.WhereY(), 2);
    // Cells outside the window are never touched.
    EXPECT_EQ(ScreenText(7, 10, 14), "     ");
    EXPECT_EQ(machine.Video.AttrAt(15, 5), 7);
}

TEST(Console, WritingIntoTheLastColumnMovesToTheNextRow) {
    Machine& machine = FreshMachine();
    machine.Con.Write(std::string(80, '*'), 7);
    EXPECT_EQ(machine.Con.WhereX(), 1);
    EXPECT_EQ(machine.Con.WhereY(), 2);
}

TEST(Console, ClearAndGotoAreRelativeToTheWindow) {
    Machine& machine = FreshMachine();
    Console& console = machine.Con;
    console.SetWindow(29, 6, 72, 18);
    console.GotoXY(3, 2);
    EXPECT_EQ(machine.Cursor.Column, 30);
    EXPECT_EQ(machine.Cursor.Row, 6);
    console.GotoXY(60, 1);  // outside: ignored
    EXPECT_EQ(console.WhereX(), 3);
    console.Clear(0x1F);
    EXPECT_EQ(machine.Video.AttrAt(72, 18), 0x1F);
    EXPECT_EQ(machine.Video.AttrAt(73, 18), 7);
    EXPECT_EQ(console.WhereX(), 1);
    EXPECT_EQ(console.WhereY(), 1);
}

struct LineInputCase {
    const char* Keys;
    const char* Line;
    friend void PrintTo(const LineInputCase& c, std::ostream* out) {
        *out << ::testing::PrintToString(std::string(c.Keys));
    }
};

class ConsoleLineInput : public testing::TestWithParam<LineInputCase> {};

TEST_P(ConsoleLineInput, EditsWithBackspaceAndEsc) {
    Machine& machine = FreshMachine({.Keys = GetParam().Keys});
    EXPECT_EQ(machine.Con.ReadLine(7).View(), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleLineInput,
    testing::Values(LineInputCase{"c:\\text\r", "c:\\text"},
                    LineInputCase{"abc\x7f"
                                  "d\r",
                                  "abd"},
                    LineInputCase{"abc\x1b"
                                  "x\r",
                                  "x"},
                    LineInputCase{"\r", ""},
                    // Cursor and function keys type nothing; a 0xE0 typed as a character
                    // (no scan code) is kept.
                    LineInputCase{"ab\x1b[D\x1b[3~\x1bOPc\r", "abc"}, LineInputCase{"\xe0\r", "\xe0"},
                    // A script that runs out gives an empty line, never a half-typed one.
                    LineInputCase{"abc", ""}));

TEST(Console, LineInputTakesAtMost126Characters) {
    Machine& machine = FreshMachine({.Keys = std::string(130, 'x') + "\r"});
    EXPECT_EQ(machine.Con.ReadLine(7).Length(), 126);
}
