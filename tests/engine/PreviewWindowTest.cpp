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
    void StartMachine(const std::string& text, bool preview = true) {
        Dir.Write("notes.txt", text);
        FreshMachine({.HostRoot = Dir.Path(), .Options = {.Preview = preview}});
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

TEST_F(PreviewWindowTest, TitleNamesTheFiguresClearOfTheMarks) {
    struct Case {
        int16_t LineLength;
        uint16_t Indent;
        std::string Title;
        int TitleColumn;  // where the title begins on the top border
        int MarkColumn;   // where both marks stand; 0 for none
    };
    const std::vector<Case> cases{
        // Centred as a window's title is: the mark left of it, right of it, or on neither.
        {11, 2, " Preview: line length 11, indent 2 ", 22, 13},
        {75, 5, " Preview: line length 75, indent 5 ", 22, 77},
        {77, 10, " Preview: line length 77, indent 10 ", 22, 79},
        {78, 0, " Preview: line length 78, indent 0 ", 22, 0},
        {255, 10, " Preview: line length 255, indent 10 ", 21, 0},
        // The mark would fall on it: on the side of the border the mark leaves free.
        {40, 3, " Preview: line length 40, indent 3 ", 3, 42},
        {30, 3, " Preview: line length 30, indent 3 ", 44, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LineLength);
        StartMachine("Some text.\r\n");
        PreviewWindow& preview = ThePreview();
        preview.Open(c.LineLength, c.Indent);
        const auto titleColumn = static_cast<int>(ScreenText(FirstRow).find(c.Title)) + 1;
        EXPECT_EQ(titleColumn, c.TitleColumn) << ScreenText(FirstRow);
        const std::vector<int> marks =
            c.MarkColumn == 0 ? std::vector<int>{} : std::vector<int>{c.MarkColumn};
        EXPECT_EQ(ColumnsOf(FirstRow, MarkDown), marks);
        EXPECT_EQ(ColumnsOf(LastRow, MarkUp), marks);
        preview.Close();
    }
}

TEST_F(PreviewWindowTest, DrawsNothingUnlessTheRunShowsIt) {
    StartMachine("Some text.\r\n", false);
    const ScreenCells before = VisibleCells();
    PreviewWindow& preview = ThePreview();
    preview.Open(40, 3);
    preview.Show(50, 2);
    preview.Close();
    EXPECT_EQ(VisibleCells(), before);
}

}  // namespace
