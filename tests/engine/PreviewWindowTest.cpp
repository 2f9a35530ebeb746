// The preview window over rows 16 to 24: its frame, the title naming the figures, the marks
// at the line length, the lines it shows, and what it covered put back when it closes.

#include "engine/preview/PreviewWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "dialogs/FileSelection.h"
#include "screen/Display.h"

namespace {

constexpr int FirstRow = PreviewWindow::Top;
constexpr int LastRow = PreviewWindow::Top + PreviewWindow::Height - 1;
constexpr uint8_t MarkDown = 0xC2;
constexpr uint8_t MarkUp = 0xC1;

class PreviewWindowTest : public ::testing::Test {
protected:
    // A machine with the input open as the file selection leaves it, and something on the
    // rows the window covers.
    void StartMachine(const std::string& text, RunOptions options = {.Utf8 = true, .Preview = true}) {
        Dir.Write("notes.txt", text);
        FreshMachine({.HostRoot = Dir.Path(), .Options = options});
        SetupDisplay();
        for (int row = FirstRow; row <= LastRow; ++row) {
            for (int column = 1; column <= ScreenColumns; ++column) {
                TheMachine().Video.Poke(VideoMemory::OffsetOf(column, row),
                                        static_cast<uint8_t>('a' + row % 26));
            }
        }
        AssignFile(InFile, "C:\\NOTES.TXT");
        ResetFile(InFile);
        ASSERT_EQ(IoResult(), 0);
    }

    ScratchDir Dir;
};

// The columns of a row where the character is c.
std::vector<int> ColumnsOf(int row, uint8_t c) {
    std::vector<int> columns;
    for (int column = 1; column <= ScreenColumns; ++column) {
        if (TheMachine().Video.CharAt(column, row) == c) columns.push_back(column);
    }
    return columns;
}

TEST_F(PreviewWindowTest, FramesTheRunsFirstLinesAndPutsBackWhatItCovered) {
    StartMachine("one two three four five six seven\r\neight nine.\r\n");
    const ScreenCells before = VisibleCells();
    PreviewWindow& preview = ThePreview();
    preview.Open(11, 2);

    EXPECT_EQ(ScreenText(FirstRow, 1, 1), "\xDA");
    EXPECT_EQ(ScreenText(FirstRow, 80, 80), "\xBF");
    EXPECT_EQ(ScreenText(LastRow, 1, 1), "\xC0");
    EXPECT_EQ(ScreenText(LastRow, 80, 80), "\xD9");
    const std::vector<std::string> lines{"one two", "three four", "five six", "seven",
                                         "  eight", "nine.",      ""};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(ScreenText(FirstRow + 1 + static_cast<int>(i), 1, 80),
                  "\xB3" + lines[i] + std::string(78 - lines[i].size(), ' ') + "\xB3");
    }
    // New figures make the lines again; the same ones draw the same window.
    preview.Show(30, 0);
    EXPECT_EQ(ScreenText(FirstRow + 1, 2, 31), "one two three four five six   ");
    EXPECT_EQ(ScreenText(FirstRow + 3, 2, 14), "eight nine.  ");
    preview.Show(11, 2);
    EXPECT_EQ(ScreenText(FirstRow + 5, 2, 8), "  eight");

    preview.Close();
    EXPECT_EQ(VisibleCells(), before);
    // Closed, it draws nothing more.
    preview.Show(40, 1);
    EXPECT_EQ(VisibleCells(), before);
}

TEST_F(PreviewWindowTest, TitleNamesTheFiguresAndModesClearOfTheMarks) {
    const RunOptions utf8{.Utf8 = true, .Preview = true};
    const RunOptions ascii{.Preview = true};
    const RunOptions join{.Join = true, .Utf8 = true, .Preview = true};
    const RunOptions greedy{.Join = true, .Fill = JoinFill::Greedy, .Preview = true};
    const RunOptions unwrap{.Join = true, .Utf8 = true, .Fill = JoinFill::Unwrap, .Preview = true};
    const std::string joinAt40 = " Preview: line length 40, indent 0, join, even ";
    struct Case {
        int16_t LineLength;
        uint16_t Indent;
        RunOptions Options;
        std::string Title;
        int TitleColumn;  // where the title begins on the top border
        int MarkColumn;   // where both marks stand; 0 for none
    };
    const std::vector<Case> cases{
        // Centred as a window's title is: the mark left of it, right of it, or on neither.
        {11, 2, utf8, " Preview: line length 11, indent 2 ", 22, 13},
        {75, 5, utf8, " Preview: line length 75, indent 5 ", 22, 77},
        {77, 10, utf8, " Preview: line length 77, indent 10 ", 22, 79},
        {78, 0, utf8, " Preview: line length 78, indent 0 ", 22, 0},
        {255, 10, utf8, " Preview: line length 255, indent 10 ", 21, 0},
        // The modes that are not the reflow's of UTF-8 text follow the figures.
        {75, 5, ascii, " Preview: line length 75, indent 5, ASCII ", 19, 77},
        {255, 10, greedy, " Preview: line length 255, indent 10, join, greedy, ASCII ", 11, 0},
        {75, 0, unwrap, " Preview: line length 75, indent 0, join, unwrap ", 15, 77},
        // The mark would fall on it: on the side of the border the mark leaves free, cut to
        // the room there.
        {40, 3, utf8, " Preview: line length 40, indent 3 ", 3, 42},
        {30, 3, utf8, " Preview: line length 30, indent 3 ", 44, 32},
        {40, 0, join, joinAt40.substr(0, 38) + "\xAF", 3, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        StartMachine("Some text.\r\n", c.Options);
        PreviewWindow& preview = ThePreview();
        preview.Open(c.LineLength, c.Indent);
        const std::string top = ScreenText(FirstRow);
        EXPECT_EQ(static_cast<int>(top.find(c.Title)) + 1, c.TitleColumn) << top;
        // Nothing of the title goes past its room: the border or the mark follows it.
        const std::size_t end = top.find(c.Title) + c.Title.size();
        EXPECT_TRUE(top[end] == '\xC4' || top[end] == '\xC2') << top;
        const std::vector<int> marks =
            c.MarkColumn == 0 ? std::vector<int>{} : std::vector<int>{c.MarkColumn};
        EXPECT_EQ(ColumnsOf(FirstRow, MarkDown), marks);
        EXPECT_EQ(ColumnsOf(LastRow, MarkUp), marks);
        preview.Close();
    }
}

// While the question waits, the bottom border names each key with the mode it switches
// to, clear of the mark; once it is answered, the border is plain again.
TEST_F(PreviewWindowTest, BottomBorderNamesTheKeysWhileTheQuestionWaits) {
    struct Case {
        int16_t LineLength;
        RunOptions Options;
        std::string Keys;
        int KeysColumn;
    };
    const std::vector<Case> cases{
        {75, {.Utf8 = true, .Preview = true}, " F3 join  F4 ASCII ", 30},
        {75, {.Preview = true}, " F3 join  F4 UTF-8 ", 30},
        {75, {.Join = true, .Utf8 = true, .Preview = true}, " F3 no join  F4 ASCII  F5 greedy ", 23},
        {75,
         {.Join = true, .Fill = JoinFill::Greedy, .Preview = true},
         " F3 no join  F4 UTF-8  F5 even ",
         24},
        {75,
         {.Join = true, .Fill = JoinFill::Unwrap, .Preview = true},
         " F3 no join  F4 UTF-8  F5 even ",
         24},
        // The mark in the middle: the keys on the side it leaves free.
        {40, {.Join = true, .Utf8 = true, .Preview = true}, " F3 no join  F4 ASCII  F5 greedy ", 3},
        {35, {.Utf8 = true, .Preview = true}, " F3 join  F4 ASCII ", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        StartMachine("Some text.\r\n", c.Options);
        PreviewWindow& preview = ThePreview();
        preview.Open(c.LineLength, 0);
        const std::string bottom = ScreenText(LastRow);
        EXPECT_EQ(static_cast<int>(bottom.find(c.Keys)) + 1, c.KeysColumn) << bottom;
        EXPECT_EQ(ColumnsOf(LastRow, MarkUp), std::vector<int>{c.LineLength + 2});
        preview.EndKeys();
        preview.Show(c.LineLength, 0);
        EXPECT_EQ(ScreenText(LastRow, 2, c.LineLength + 1),
                  std::string(static_cast<std::size_t>(c.LineLength), '\xC4'));
        preview.Close();
    }
}

TEST_F(PreviewWindowTest, DrawsNothingUnlessTheRunShowsIt) {
    StartMachine("Some text.\r\n", {.Utf8 = true});
    const ScreenCells before = VisibleCells();
    PreviewWindow& preview = ThePreview();
    preview.Open(40, 3);
    preview.Show(50, 2);
    preview.Close();
    EXPECT_EQ(VisibleCells(), before);
}

}  // namespace
