// Console text in CurrentAttr: a shorter line written where a longer one stood leaves
// nothing of it, the clear below a last line reaches the screen's end and nothing scrolls,
// and a file's name is shown in the code page, never as its UTF-8 bytes.
#include "screen/ConsoleText.h"

#include <string>

#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "common/Globals.h"
#include "platform/services/CommandLine.h"

namespace {

TEST(ConsoleText, AFreshLineClearsWhatALongerOneLeftAndTheRowBelow) {
    FreshMachine();
    CurrentAttr = 0x1E;
    GotoXY(1, 3);
    Write(std::string(60, 'L'));
    GotoXY(1, 4);
    Write("the row below");
    GotoXY(1, 3);
    WriteFreshLn("short");
    EXPECT_EQ(ScreenText(3), "short" + std::string(75, ' '));
    EXPECT_EQ(ScreenText(4), std::string(80, ' '));
    EXPECT_EQ(TheMachine().Video.AttrAt(80, 3), 0x1E);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 4) << "the cursor on the fresh row, as a line end left it";
}

// The clears write blanks from the cursor on and leave it there; at the last column of the
// last row the screen's end is one cell away, and nothing scrolls.
TEST(ConsoleText, TheClearsReachTheRowsOrTheScreensEndAndLeaveTheCursor) {
    const auto letter = [](int row) { return static_cast<char>('a' + row % 26); };
    for (const int y : {1, 12, 24, 25}) {
        SCOPED_TRACE(y);
        FreshMachine();
        for (int row = 1; row <= 25; ++row) {
            GotoXY(1, static_cast<uint8_t>(row));
            Write(std::string(row == 25 ? 79 : 80, letter(row)));  // no scroll at the end
        }
        GotoXY(41, static_cast<uint8_t>(y));
        ClearToScreenEnd();
        EXPECT_EQ(ScreenText(y), std::string(40, letter(y)) + std::string(40, ' '));
        EXPECT_EQ(ScreenText(25, 1, 40), std::string(40, y < 25 ? ' ' : letter(25)));
        EXPECT_EQ(ScreenText(1, 1, 1), std::string(1, letter(1))) << "nothing scrolled";
        EXPECT_EQ(WhereX(), 41);
        EXPECT_EQ(WhereY(), y);
    }
    FreshMachine();
    GotoXY(1, 25);
    Write(std::string(79, 'z'));
    ClearToRowEnd();
    EXPECT_EQ(ScreenText(25), std::string(79, 'z') + " ");
    EXPECT_EQ(ScreenText(24, 1, 1), " ") << "nothing scrolled";
}

TEST(ConsoleText, AFilesNameIsShownInTheCodePage) {
    ScratchDir dir;
    dir.Write("r\xC3\xA9sum\xC3\xA9.txt", "cv");
    FreshMachine({.Params = {"\xE6\x97\xA5.out"}, .HostRoot = dir.Path(), .HostCurrentDir = dir.Path()});
    GotoXY(1, 2);
    WriteName("R\x82SUM\x82.TXT");
    EXPECT_EQ(ScreenText(2, 1, 10), "R\x82SUM\x82.TXT");
    GotoXY(1, 3);
    WriteName(ParamStr(1));
    EXPECT_EQ(ScreenText(3, 1, 6), "?.out ") << "a letter the code page lacks, never its three bytes";
}

}  // namespace
