// The alert box and the line editor in a real terminal: the box drawn over the screen and
// taken away again cell for cell, and the editor driven by the byte sequences that xterm
// and rxvt send for its keys.

#include <algorithm>
#include <string>
#include <vector>

#include "DialogSteps.h"

namespace {

using namespace dialogs_e2e;

constexpr int AlertAttr = 112;  // black on light grey
constexpr int StartAttr = 7;

// "DISK ERROR: " and a 14-character DOS text: 26 characters, so the box starts at column
// (77 - 26) div 2 = 25 and is 32 wide, columns 25 to 56, on rows 9 to 13.
constexpr int BoxLeft = 25;
constexpr int BoxWidth = 32;

// The box with its three centred lines, the odd blank of each on the right, all of it
// in attribute 112 and nothing beside it.
ScreenState DiskErrorBox(std::string_view dosText) {
    std::string top = "\u2554", bottom = "\u255A";
    for (int i = 0; i < BoxWidth - 2; ++i) {
        top += "\u2550";
        bottom += "\u2550";
    }
    top += "\u2557";
    bottom += "\u255D";
    ScreenState box;
    box.At(9, BoxLeft, top)
        .At(10, BoxLeft, "\u2551" + std::string(12, ' ') + "Error!" + std::string(12, ' ') + "\u2551")
        .At(11, BoxLeft, "\u2551  DISK ERROR: " + std::string(dosText) + "  \u2551")
        .At(12, BoxLeft, "\u2551" + std::string(7, ' ') + "(Press any key)" + std::string(8, ' ') + "\u2551")
        .At(13, BoxLeft, bottom);
    for (int row = 9; row <= 13; ++row) {
        box.Attr(row, BoxLeft, BoxWidth, AlertAttr)
            .Attr(row, BoxLeft - 1, 1, StartAttr)
            .Attr(row, BoxLeft + BoxWidth, 1, StartAttr);
    }
    return box;
}

struct CellSnapshot {
    std::vector<CellInfo> Cells;
};

CellSnapshot Snapshot(const KelvoTerminal& term, int firstRow, int lastRow) {
    CellSnapshot shot;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 1; column <= 80; ++column) shot.Cells.push_back(term.Cell(row, column));
    }
    return shot;
}

bool SameCells(const CellSnapshot& a, const CellSnapshot& b) {
    if (a.Cells.size() != b.Cells.size()) return false;
    for (std::size_t i = 0; i < a.Cells.size(); ++i) {
        const CellInfo& x = a.Cells[i];
        const CellInfo& y = b.Cells[i];
        if (x.Char != y.Char || x.Foreground != y.Foreground || x.Background != y.Background ||
            x.Bold != y.Bold || x.Reverse != y.Reverse) {
            return false;
        }
    }
    return true;
}

TEST(EditorAlert, MissingInputNameShowsTheAlertThenTheEditorAgain) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    KelvoTerminal term({.WorkingDir = dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send("missing.txt");
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(7, "  >MISSING.TXT").Cursor(7, 15)));
    const CellSnapshot before = Snapshot(term, 9, 13);
    const std::size_t bellsBefore = std::count(term.Output().begin(), term.Output().end(), '\a');

    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, DiskErrorBox("File not found")));
    EXPECT_EQ(std::count(term.Output().begin(), term.Output().end(), '\a'), bellsBefore + 1)
        << "one beep announces the alert";

    // Any key takes the box away; the key goes to the alert, not to the editor.
    term.Send(" ");
    ASSERT_TRUE(term.WaitFor([&] { return SameCells(Snapshot(term, 9, 13), before); }))
        << "rows 9 to 13 as they were before the alert";
    // The editor starts again with an empty name in a cleared field: a shorter name typed
    // now keeps nothing of the refused one.
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(7, "  >").Cursor(7, 4)));
    term.Send("notes.txt");
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(7, "  >NOTES.TXT").Cursor(7, 13)));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(8, "Reading NOTES.TXT").Cursor(12, 4)));
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

TEST(EditorAlert, AlertOverConsoleTextPutsEveryCellBack) {
    // An output name in a folder that does not exist: the existence test reports DOS error
    // 3, and the box covers the output prompt, the typed name and the "Checking " line.
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    KelvoTerminal term({.WorkingDir = dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send("notes.txt");
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(12, "  >").Cursor(12, 4)));
    const std::string name = "NOSUCHDIR\\LONGER-OUTPUT-NAME.OUT";
    term.Send("nosuchdir\\longer-output-name.out");
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(12, "  >" + name).Cursor(12, 36)));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(
        term, DiskErrorBox("Path not found").At(13, 1, ("Checking " + name).substr(0, BoxLeft - 1))));

    // An extended key ends the alert as well; every row under the box is back, and the name
    // is asked for again at the same place, in a field cleared for it.
    term.Send(Key::Down);
    ScreenState restored;
    restored.Row(9, "")
        .Row(10, "Please enter Output file")
        .Row(11, "Press Enter to write to " + dir.DosPath() + "\\NOTES.OUT. To quit, press Esc.")
        .Row(12, "  >")
        .Row(13, "Checking " + name)
        .Cursor(12, 4);
    for (int row = 9; row <= 13; ++row) restored.Attr(row, BoxLeft, BoxWidth, StartAttr);
    ASSERT_TRUE(WaitForState(term, restored));
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_FALSE(dir.Exists("notes.out"));
}

// One key, the field's text after it (row 7 from column 4) and the cursor's column.
struct EditStep {
    std::string_view Bytes;
    std::string_view Field;
    int CursorColumn;
};

TEST(EditorAlert, LineEditorKeysFromRealTerminalSequences) {
    KelvoTerminal term;
    ASSERT_TRUE(AtInputPrompt(term));
    const std::vector<EditStep> steps = {
        {"abc def ghi", "ABC DEF GHI", 15},
        {Key::CtrlLeft, "ABC DEF GHI", 12},   // xterm CSI 1;5D: to the start of GHI
        {"\x1bOd", "ABC DEF GHI", 8},         // rxvt Ctrl-Left: to the start of DEF
        {Key::CtrlRight, "ABC DEF GHI", 11},  // xterm CSI 1;5C: to the blank after DEF
        {"\x1bOc", "ABC DEF GHI", 15},        // rxvt Ctrl-Right: past GHI, after the text
        {Key::Left, "ABC DEF GHI", 14},
        {"\x7f", "ABC DEF GI", 13},   // Backspace as DEL: the H goes
        {Key::Del, "ABC DEF G", 13},  // the I under the cursor goes
        {Key::Del, "ABC DEF G", 13},  // after the text: nothing to delete
        {Key::Left, "ABC DEF G", 12},
        {Key::Left, "ABC DEF G", 11},
        {"\x08", "ABC DE G", 10},  // Backspace as BS: the F goes
        {Key::Right, "ABC DE G", 11},
        {Key::Right, "ABC DE G", 12},
        {Key::Right, "ABC DE G", 12},  // not past the text
        {"x", "ABC DE GX", 13},
        {Key::CtrlLeft, "ABC DE GX", 11},
        {"\x1bOd", "ABC DE GX", 8},
        {Key::CtrlLeft, "ABC DE GX", 4},  // the front of the text
        {Key::CtrlLeft, "ABC DE GX", 4},
        {Key::Left, "ABC DE GX", 4},
        {"q", "QABC DE GX", 5},  // inserted in front, the rest redrawn
    };
    for (const EditStep& step : steps) {
        term.Send(step.Bytes);
        // Several keys change nothing: the field is compared once the key was handled.
        ASSERT_TRUE(term.WaitForKeysTaken());
        // The cells past the text must be blank again where a deletion left them.
        ASSERT_TRUE(
            WaitForState(term, ScreenState().At(7, 4, Padded(step.Field, 14)).Cursor(7, step.CursorColumn)));
    }
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

}  // namespace
