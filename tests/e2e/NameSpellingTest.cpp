// Names in their own spelling: a default output spelt as its input is, a name with letters
// code page 437 lacks kept whole, and such a name shown on the status lines with a "?" for
// each of those letters.

#include <algorithm>
#include <string>
#include <vector>

#include "DialogSteps.h"

namespace {

using namespace dialogs_e2e;

const std::string Diary = "\xE6\x97\xA5\xE8\xA8\x98";  // two letters code page 437 lacks

// Each input in a folder of its own (Notes.txt and notes share the DOS name NOTES.OUT): the
// output made beside it, and the name the screen gave it.
TEST(NameSpelling, TheDefaultOutputIsSpeltAsItsInputIs) {
    struct Case {
        std::string Input;
        std::string Output;  // the host file made
        std::string Shown;   // after the folder on the "Writing" line
    };
    const Case cases[] = {
        {"Notes.txt", "Notes.out", "NOTES.OUT"},
        {"BSD.TXT", "BSD.OUT", "BSD.OUT"},
        {"notes", "notes.out", "NOTES.OUT"},
        {"README", "README.OUT", "README.OUT"},
        {"Minutes-of-May.TXT", "Minutes-of-May.OUT", "Minutes-of-May.OUT"},
        {Diary + ".txt", Diary + ".out", "??.out"},
        {Diary, Diary + ".out", "??.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input);
        ScratchDir dir;
        dir.Write(c.Input, "Text.\r\n");
        const ScriptedResult run = RunScripted({.Args = {c.Input}, .WorkingDir = dir.Path()}, "n\r");
        ASSERT_TRUE(run.Status && run.Status->Exited && run.Status->Code == 0) << run.Output << run.Errors;
        std::vector<std::string> both{c.Input, c.Output};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(dir.Names(), both);
        EXPECT_EQ(dir.Read(c.Output), "Text.\r\n");
        EXPECT_NE(run.Output.find("\nWriting " + dir.DosPath() + "\\" + c.Shown + "\n"), std::string::npos)
            << run.Output;
    }
}

// Run again, the default that exists is the one asked about, by the name the screen gave it.
TEST(NameSpelling, AnExistingDefaultWithLettersTheCodePageLacksIsAskedAbout) {
    ScratchDir dir;
    dir.Write(Diary + ".txt", "New.\r\n");
    dir.Write(Diary + ".out", "old");
    const ScriptedResult run = RunScripted({.Args = {Diary + ".txt"}, .WorkingDir = dir.Path()}, "n");
    ASSERT_TRUE(run.Status && run.Status->Exited) << run.Output;
    EXPECT_NE(
        run.Output.find("\n" + dir.DosPath() + "\\??.out already exists. Press Y or y to replace it.\n"),
        std::string::npos)
        << run.Output;
    EXPECT_EQ(dir.Read(Diary + ".out"), "old");
}

// A new output named on the command line in letters the code page lacks: the status lines'
// cells show a "?" for each, never its UTF-8 bytes drawn as the code page's glyphs.
TEST(NameSpelling, StatusLinesShowLettersTheCodePageLacksAsQuestionMarks) {
    ScratchDir dir;
    dir.Write("in.txt", "Some text.\r\n");
    const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC.out";
    KelvoTerminal term({.Args = {"in.txt", name}, .WorkingDir = dir.Path()});
    const std::string shown = dir.DosPath() + "\\??.out";
    // The settings window stands over the lines; they are read once it has put them back.
    ASSERT_TRUE(term.WaitForScreenText("The present line length is")) << term.ScreenText();
    term.Send("n");
    ASSERT_TRUE(term.WaitForScreenText("Press Enter to go on.")) << term.ScreenText();
    int checking = 0;
    for (int row = 1; row <= term.Rows(); ++row) {
        if (term.RowText(row) == "Checking " + shown) checking = row;
    }
    ASSERT_GT(checking, 0) << term.ScreenText();
    EXPECT_EQ(term.RowText(checking + 1), "Writing " + shown) << term.ScreenText();
    const int column = static_cast<int>(("Writing " + dir.DosPath() + "\\").size()) + 1;
    EXPECT_EQ(term.Cell(checking + 1, column).Char, U'?');
    EXPECT_EQ(term.Cell(checking + 1, column + 1).Char, U'?');
    EXPECT_EQ(term.Cell(checking + 1, column + 2).Char, U'.');
    term.Send(Key::Enter);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 0);
    EXPECT_EQ(dir.Read(name), "Some text.\r\n");
}

}  // namespace
