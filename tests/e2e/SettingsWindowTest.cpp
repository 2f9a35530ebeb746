// The line settings window on a colour display: its place and colours, Y and two new
// figures in the input window, the output made with them, and the closing texts.

#include <string>

#include "DialogSteps.h"

namespace {

using namespace dialogs_e2e;

constexpr int SettingsAttr = 112;  // the start attribute 7 swapped: black on light grey
constexpr int InputAttr = 116;     // EditColor 71 swapped: red on light grey

// A double frame on the rectangle, every cell of it in attr, the cells just outside not.
ScreenState DoubleFrameWindow(int left, int top, int right, int bottom, int attr) {
    ScreenState window;
    window.At(top, left, "\u2554")
        .At(top, right, "\u2557")
        .At(bottom, left, "\u255A")
        .At(bottom, right, "\u255D");
    for (int row = top; row <= bottom; ++row) window.Attr(row, left, right - left + 1, attr);
    window.That([=](const KelvoTerminal& term) {
        if (InAttr(term, top, right + 1, 1, attr) || InAttr(term, bottom + 1, left, 1, attr) ||
            InAttr(term, top, left - 1, 1, attr) || InAttr(term, top - 1, left, 1, attr)) {
            return ::testing::AssertionFailure() << "the window's colours reach past its frame";
        }
        return ::testing::AssertionSuccess();
    });
    return window;
}

TEST(SettingsWindow, NewFiguresAfterYShapeTheOutput) {
    ScratchDir dir;
    dir.Write("notes.txt",
              "Kelvo reflows every paragraph of this file to the width asked for.\r\nA second one.\r\n");
    const std::string outName = dir.DosPath() + "\\NOTES.OUT";
    // With the input named on the command line nothing is asked before the settings.
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    // The question breaks between "any" and "other"; row 8 stays blank.
    ASSERT_TRUE(WaitForState(term, DoubleFrameWindow(16, 7, 64, 14, SettingsAttr)
                                       .At(8, 17, std::string(47, ' '))
                                       .At(9, 18, "The present line length is   75.")
                                       .At(10, 18, "The present paragraph indent is  5 spaces.")
                                       .At(11, 18, "Press Y or y to change these figures, or any ")
                                       .At(12, 18, "other key to accept them.")
                                       .CursorVisible(false)));

    // The line length prompt wraps after "line"; the figure stands at columns 42 and 43,
    // and the editor waits on its first digit.
    term.Send("Y");
    ASSERT_TRUE(WaitForState(term, DoubleFrameWindow(30, 10, 61, 18, InputAttr)
                                       .At(12, 33, "Please enter desired line ")
                                       .At(13, 33, "length:  75 ")
                                       .Cursor(13, 42)
                                       .CursorVisible(true)));
    term.Send(Key::Del);
    term.Send(Key::Del);
    term.Send("40");
    ASSERT_TRUE(WaitForState(term, ScreenState().At(13, 42, "40 ").Cursor(13, 44)));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(
        term,
        ScreenState().At(14, 33, "Please enter size of indent ").At(15, 33, "(1-10):  5 ").Cursor(15, 42)));
    term.Send(Key::Del);
    term.Send("0");
    ASSERT_TRUE(WaitForState(term, ScreenState().At(15, 42, "0 ").Cursor(15, 43)));
    term.Send(Key::Enter);

    // Both windows gone, the console text under them back; then the closing texts,
    // "Finished!" in the start attribute with the intensity bit, the pause in the start
    // attribute itself.
    ScreenState closing;
    closing.Row(5, "Reading notes.txt")
        .Row(7, "Checking " + outName)
        .Row(8, "Writing " + outName)
        .At(21, 36, "Finished!")
        .Attr(21, 36, 9, 7 | 8)
        .Row(22, "")
        .Row(23, std::string(FinalPause))
        .Attr(23, 1, 21, 7)
        .Cursor(23, 22)
        .CursorVisible(true);
    for (int row = 9; row <= 18; ++row) closing.Row(row, "").Attr(row, 16, 49, 7);
    ASSERT_TRUE(WaitForState(term, closing));
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_EQ(dir.Read("notes.out"),
              "Kelvo reflows every paragraph of this \r\nfile to the width asked for.\r\nA second one.\r\n");
}

}  // namespace
