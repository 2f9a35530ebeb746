// The preview (-p): the input's first lines as the run writes them, in every mode and text
// form, with the figures in force as they are typed; its margin marks; the screen given
// back on Esc and on a signal; the 80 x 24 view; and no preview where no one sees it.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "PreviewRows.h"

namespace {

using namespace dialogs_e2e;

constexpr std::string_view Question = "Press Y or y to change these figures";
constexpr int TopRow = PreviewTopRow;
constexpr int BottomRow = PreviewBottomRow;

// The title's figures, then the modes that are not the default's, or the title's end.
::testing::AssertionResult ShowsTitle(KelvoTerminal& term, int lineLength, int indent) {
    const std::string figures =
        " Preview: line length " + std::to_string(lineLength) + ", indent " + std::to_string(indent);
    return term.WaitFor([&] {
        const std::string row = term.RowText(TopRow);
        const std::size_t at = row.find(figures);
        const std::size_t end = at + figures.size();
        return at != std::string::npos && end < row.size() && (row[end] == ' ' || row[end] == ',');
    });
}

// Y, then the two figures typed over the defaults (two digits of line length, one of indent).
void TypeFigures(KelvoTerminal& term, int lineLength, int indent) {
    term.Send("Y");
    term.Send(Key::Del);
    term.Send(Key::Del);
    term.Send(std::to_string(lineLength));
    term.Send(Key::Enter);
    term.Send(Key::Del);
    term.Send(std::to_string(indent));
}

constexpr std::string_view Prose =
    "Kelvo reflows every paragraph of this file to the width asked for, and this first one "
    "runs on long enough to take several lines at every width the tests ask for.\r\n"
    "A second paragraph, shorter.\r\n"
    "\r\n"
    "The fourth one comes after an empty paragraph and is long enough to wrap as well.\r\n";

// Mail wrapped by hand at 44 columns: an indented first line, a quote, a list.
constexpr std::string_view Wrapped =
    "  Thanks for the notes from Tuesday; the\r\n"
    "plan holds, with one change.\r\n"
    "\r\n"
    "> Will the room be free all afternoon?\r\n"
    "> > And the projector?\r\n"
    "* the room is ours until six\r\n"
    "* the projector comes from the second\r\n"
    "  floor\r\n";

constexpr std::string_view Letters =
    "Caf\u00E9 na\u00EFve \u00FCber \u00C5ngstr\u00F6m se\u00F1or \u03A9mega \u00E9t\u00E9 "
    "d\u00E9j\u00E0 vu, a paragraph of letters code page 437 has.\r\n"
    "\u00C9t\u00E9 \u00E0 la plage, \u00DFtra\u00DFe und Gr\u00FC\u00DFe.\r\n";

// Exactly one first block, dropped NULs ahead of a paragraph with no line end: the run
// writes what it holds at the input's end only once a read past the block gives nothing.
std::string FullBlock(std::string_view ending) {
    std::string text(65535 - ending.size(), '\0');
    return text.append(ending);
}

struct ModeCase {
    const char* Name;
    std::vector<std::string> Options;
    std::string Input;
    int LineLength;
    int Indent;
};

// What the preview shows before the final key is what the run then writes.
TEST(Preview, ShowsTheRunsOwnFirstLinesInEveryMode) {
    const std::vector<ModeCase> cases{
        {"the reflow at 40", {}, std::string(Prose), 40, 3},
        {"the reflow at 11", {}, std::string(Prose), 11, 0},
        {"lines longer than the frame", {}, std::string(Prose), 99, 5},
        {"join", {"-j"}, std::string(Wrapped), 30, 0},
        {"utf8", {"-u"}, std::string(Letters), 25, 2},
        {"utf8, the default reading", {}, std::string(Letters), 25, 2},
        {"ascii", {"--ascii"}, std::string(Letters), 25, 2},
        {"join and utf8", {"-j", "-u"}, std::string(Letters), 30, 4},
        {"join and ascii", {"-j", "--ascii"}, std::string(Letters), 30, 4},
        {"LF-only text found", {}, LfOnly(Prose), 35, 2},
        {"LF-only text told, with join", {"--unix", "-j"}, LfOnly(Wrapped), 20, 0},
        {"exactly one block", {}, FullBlock("The last paragraph, held to the end"), 20, 1},
        {"exactly one block, join", {"-j"}, FullBlock("The last line\r\nheld to the end"), 30, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDir dir;
        dir.Write("notes.txt", c.Input);
        std::vector<std::string> args = c.Options;
        args.insert(args.end(), {"--preview", "notes.txt"});
        KelvoTerminal term({.Args = args, .WorkingDir = dir.Path()});
        ASSERT_TRUE(term.WaitForScreenText(Question));
        TypeFigures(term, c.LineLength, c.Indent);
        ASSERT_TRUE(ShowsTitle(term, c.LineLength, c.Indent));
        ASSERT_TRUE(term.WaitForKeysTaken());
        const std::vector<std::string> shown = PreviewRows(term);
        term.Send(Key::Enter);
        ASSERT_TRUE(WaitForState(term, ScreenState().At(21, 36, "Finished!")));
        ASSERT_TRUE(EndsAtPause(term));
        const auto output = dir.Read("notes.out");
        ASSERT_TRUE(output.has_value());
        EXPECT_EQ(shown, ShownOutput(*output));
    }
}

// The mark stands on both borders in the first column a line may not reach, while that
// column lies inside the frame.
TEST(Preview, MarksTheMarginOnBothBorders) {
    struct MarkCase {
        int LineLength;
        int MarkColumn;  // 0: no mark
    };
    for (const MarkCase c :
         {MarkCase{60, 62}, MarkCase{20, 22}, MarkCase{77, 79}, MarkCase{78, 0}, MarkCase{99, 0}}) {
        SCOPED_TRACE(c.LineLength);
        ScratchDir dir;
        dir.Write("notes.txt", Prose);
        KelvoTerminal term({.Args = {"-p", "notes.txt"}, .WorkingDir = dir.Path()});
        ASSERT_TRUE(term.WaitForScreenText(Question));
        TypeFigures(term, c.LineLength, 1);
        ASSERT_TRUE(ShowsTitle(term, c.LineLength, 1));
        ASSERT_TRUE(term.WaitForKeysTaken());
        for (int column = 2; column <= 79; ++column) {
            const bool mark = column == c.MarkColumn;
            EXPECT_EQ(term.Text(BottomRow, column, 1), mark ? "\u2534" : "\u2500") << "column " << column;
            if (mark) {
                EXPECT_EQ(term.Text(TopRow, column, 1), "\u252C");
            }
        }
        const std::string top = term.RowText(TopRow);
        EXPECT_EQ(top.find("\u252C") != std::string::npos, c.MarkColumn != 0) << top;
        EXPECT_EQ(term.Text(TopRow, 1, 1), "\u250C");
        EXPECT_EQ(term.Text(BottomRow, 80, 1), "\u2518");
    }
}

// Each key that leaves a figure the prompt accepts changes the preview; one it would refuse
// leaves the last good one.
TEST(Preview, FollowsAFigureKeyByKey) {
    ScratchDir dir;
    dir.Write("notes.txt", Prose);
    KelvoTerminal term({.Args = {"-p", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    ASSERT_TRUE(ShowsTitle(term, 75, 5));
    term.Send("Y");
    ASSERT_TRUE(WaitForState(term, ScreenState().At(13, 33, "length:  75 ").Cursor(13, 42)));
    struct Step {
        std::string_view Keys;
        int LineLength;
        int Indent;
    };
    const std::vector<Step> steps{
        {Key::Del, 75, 5},        // 5: below the lower limit
        {Key::Del, 75, 5},        // no figure
        {"3", 75, 5},             // 3
        {"0", 30, 5},             // 30
        {"0", 30, 5},             // 300: above the upper limit
        {Key::Backspace, 30, 5},  // 30
        {Key::Backspace, 30, 5},  // 3
        {"5", 35, 5},             // 35
        {Key::Enter, 35, 5},      // accepted; the indent prompt's 5
        {Key::Del, 35, 5},        // no figure
        {"1", 35, 1},             // 1
        {"1", 35, 1},             // 11: above the upper limit
        {Key::Backspace, 35, 1},  // 1
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::PrintToString(std::string(step.Keys)));
        term.Send(step.Keys);
        ASSERT_TRUE(term.WaitForKeysTaken());
        EXPECT_TRUE(ShowsTitle(term, step.LineLength, step.Indent));
    }
    term.Send(Key::Esc);
}

}  // namespace

namespace {

// The screen of a run in dir that waits at its final pause after keys, with the options given.
std::string ScreenAfter(const ScratchDir& dir, const std::vector<std::string>& options,
                        std::string_view keys) {
    std::vector<std::string> args = options;
    args.emplace_back("notes.txt");
    KelvoTerminal term({.Args = args, .WorkingDir = dir.Path()});
    EXPECT_TRUE(term.WaitForScreenText(Question));
    term.Send(keys);
    EXPECT_TRUE(term.WaitForScreenText(FinalPause));
    EXPECT_TRUE(term.WaitForKeysTaken());
    return term.ScreenText();
}

// Esc at the question and in either prompt: the screen is then that of a run without it.
TEST(Preview, EscGivesBackWhatItCovered) {
    ScratchDir dir;
    dir.Write("notes.txt", Prose);
    // The last: 175 typed, shown, then Esc.
    for (const std::string keys : {"\x1b", "Y\x1b", "Y\r\x1b", "y1\x1b"}) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        EXPECT_EQ(ScreenAfter(dir, {"--preview"}, keys), ScreenAfter(dir, {}, keys));
    }
}

TEST(Preview, ASignalGivesTheTerminalBack) {
    ScratchDir dir;
    dir.Write("notes.txt", Prose);
    KelvoTerminal term({.Args = {"-p", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    term.Send("Y");
    ASSERT_TRUE(ShowsTitle(term, 75, 5));
    term.Signal(SIGTERM);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->Signal, SIGTERM);
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.Cursor().Visible);
    EXPECT_TRUE(term.LineModes());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
}

// A terminal of 24 rows shows the top 24 while the dialog is up: the preview whole, in the
// prompts too. Narrower, the notice stands in its place, and the preview comes back.
TEST(Preview, FitsTheViewOf24Rows) {
    ScratchDir dir;
    dir.Write("notes.txt", Prose);
    KelvoTerminal term({.Args = {"-p", "notes.txt"}, .Rows = 24, .WorkingDir = dir.Path()});
    const ScreenState whole = ScreenState()
                                  .At(1, 1, "****")
                                  .At(TopRow, 1, "\u250C")
                                  .At(TopRow, 80, "\u2510")
                                  .At(BottomRow, 1, "\u2514")
                                  .At(BottomRow, 80, "\u2518")
                                  .At(TopRow + 1, 2, "Kelvo reflows every paragraph of this file");
    ASSERT_TRUE(WaitForState(term, ScreenState(whole).At(9, 18, "The present line length is   75.")));
    term.Send("Y");
    ASSERT_TRUE(WaitForState(term, ScreenState(whole).At(13, 33, "length:  75 ").Cursor(13, 42)));
    term.Resize(24, 79);
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 79 x 24."));
    term.Resize(24, 80);
    ASSERT_TRUE(WaitForState(term, ScreenState(whole).At(13, 33, "length:  75 ")));
}

// "(empty)" only where the run writes nothing: not where the first line ends past the block.
TEST(Preview, ShowsEmptyForAnEmptyInputAlone) {
    struct EmptyCase {
        const char* Name;
        std::vector<std::string> Args;
        std::string Input;
        std::string FirstRow;
    };
    const std::vector<EmptyCase> cases{
        {"empty", {"-p", "notes.txt"}, "", "(empty)"},
        {"a first line past the first block",
         {"-p", "notes.txt"},
         FullBlock("a line that goes on ") + "past it",
         ""},
        // In the first fit a paragraph's first line waits for its second, which tells the
        // later lines' lead, until the hold is full: then it goes out as the run writes it,
        // with a one-line paragraph's lead. The even fill fills what the block holds.
        {"join, a first line longer than the block",
         {"-p", "--greedy", "notes.txt"},
         std::string(70000, 'x') + "\r\nsecond\r\n",
         std::string(77, 'x') + "\u00bb"},
        {"join evenly, a first line longer than the block",
         {"-p", "-j", "notes.txt"},
         std::string(70000, 'x') + "\r\nsecond\r\n",
         std::string(77, 'x') + "\u00bb"},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDir dir;
        dir.Write("notes.txt", c.Input);
        KelvoTerminal term({.Args = c.Args, .WorkingDir = dir.Path()});
        ASSERT_TRUE(ShowsTitle(term, 75, c.Args[1] == "notes.txt" ? 5 : 0));
        ASSERT_TRUE(term.WaitForKeysTaken());
        // The row's cells: one for each character, each one's UTF-8 bytes after the first aside.
        const auto cells = static_cast<std::size_t>(
            std::count_if(c.FirstRow.begin(), c.FirstRow.end(), [](char b) { return (b & 0xC0) != 0x80; }));
        EXPECT_EQ(term.RowText(TopRow + 1), "\u2502" + c.FirstRow + std::string(78 - cells, ' ') + "\u2502");
    }
}

// No one sees a script's screen until its end, and a filter run draws nothing: the option
// changes neither.
TEST(Preview, ScriptedAndFilterRunsAreAsWithout) {
    struct RunCase {
        std::vector<std::string> Args;
        std::string Keys;
    };
    for (const RunCase& c : {RunCase{{"notes.txt"},
                                     "Y\x1b[3~\x1b[3~"
                                     "40\r\r\r"},
                             RunCase{{"-", "-"}, ""}, RunCase{{"-w", "30", "notes.txt", "-"}, ""}}) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        ScratchDir dir;
        dir.Write("notes.txt", Prose);
        std::vector<ScriptedResult> results;
        std::vector<std::optional<std::string>> outputs;
        for (const bool preview : {false, true}) {
            std::remove((dir.Path() + "/notes.out").c_str());
            std::vector<std::string> args = c.Args;
            if (preview) args.insert(args.begin(), "--preview");
            const bool filter = c.Args.back() == "-";
            results.push_back(RunScripted({.Args = args, .WorkingDir = dir.Path()},
                                          filter && c.Args.front() == "-" ? std::string(Prose) : c.Keys));
            outputs.push_back(dir.Read("notes.out"));
        }
        EXPECT_EQ(results[1].Output, results[0].Output);
        EXPECT_EQ(results[1].Errors, results[0].Errors);
        EXPECT_EQ(outputs[1], outputs[0]);
        ASSERT_TRUE(results[1].Status.has_value());
        EXPECT_EQ(results[1].Status->Exited, true);
        EXPECT_EQ(results[1].Status->Code, 0);
    }
}

}  // namespace
