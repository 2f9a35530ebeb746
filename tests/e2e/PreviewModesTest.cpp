// The modes chosen where they are seen: with --preview, F3, F4 and F5 at the settings
// window's question switch join mode, the reading of UTF-8 or bytes and join mode's fill;
// the preview shows each switch at once, the indent follows join mode, and the run writes
// what the preview showed. Without the preview the keys answer the question as any other.

#include <filesystem>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "PreviewRows.h"

namespace {

using namespace dialogs_e2e;

constexpr std::string_view Question = "Press Y or y to change these figures";
constexpr int TopRow = PreviewTopRow;
constexpr int BottomRow = PreviewBottomRow;
constexpr int IndentRow = 10;

// Mail wrapped by hand at 47 columns: each line its own paragraph in the reflow.
constexpr std::string_view Wrapped =
    "The plan for the spring holds, with one change:\r\n"
    "the room is ours until six on Tuesday, and the\r\n"
    "projector comes from the second floor at four.\r\n"
    "\r\n"
    "Bring the notes from the last meeting, and the\r\n"
    "figures for the third quarter if they are in\r\n"
    "by then; the rest can wait for the next one.\r\n";

constexpr std::string_view Letters =
    "Caf\u00E9 na\u00EFve \u00FCber se\u00F1or d\u00E9j\u00E0 vu, letters code page 437 has.\r\n";

// One paragraph whose breaks the two fills put apart: the first fit fills each line to the
// last word that fits, the even fill evens the lines out.
constexpr std::string_view Paragraph =
    "The committee will meet on Thursday afternoon in the large conference room upstairs, "
    "and everyone who has responsibilities for the spring programme is expected to attend, "
    "bring their notes, and be ready to explain their recommendations.\r\n";

::testing::AssertionResult ShowsTitle(KelvoTerminal& term, const std::string& title) {
    return term.WaitFor([&] { return term.RowText(TopRow).find(title) != std::string::npos; });
}

// The preview's rows once the title shows, and the keys taken.
std::vector<std::string> RowsUnder(KelvoTerminal& term, const std::string& title) {
    EXPECT_TRUE(ShowsTitle(term, title));
    EXPECT_TRUE(term.WaitForKeysTaken());
    return PreviewRows(term);
}

// Enter at the question, then the run to its final pause; what it wrote.
std::string Written(KelvoTerminal& term, const ScratchDir& dir) {
    term.Send(Key::Enter);
    EXPECT_TRUE(WaitForState(term, ScreenState().At(21, 36, "Finished!")));
    EXPECT_TRUE(EndsAtPause(term));
    return dir.Read("notes.out").value_or("(none)");
}

// The output of a run given these options, the figures kept at the question.
std::string OutputGiven(std::vector<std::string> args, std::string_view text) {
    ScratchDir dir;
    dir.Write("notes.txt", text);
    args.emplace_back("notes.txt");
    KelvoTerminal term({.Args = args, .WorkingDir = dir.Path()});
    EXPECT_TRUE(term.WaitForScreenText(Question));
    return Written(term, dir);
}

TEST(PreviewModes, F3JoinsHardWrappedLinesAndTheRunWritesTheRefill) {
    ScratchDir dir;
    dir.Write("notes.txt", Wrapped);
    KelvoTerminal term({.Args = {"--preview", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    // The comb: every line its own paragraph, every later one indented by 5.
    const std::vector<std::string> comb = RowsUnder(term, " Preview: line length 75, indent 5 ");
    EXPECT_EQ(comb[1], "     the room is ours until six on Tuesday, and the");
    EXPECT_TRUE(term.WaitForText(BottomRow, 30, " F3 join  F4 ASCII "));

    term.Send(Key::F3);
    const std::vector<std::string> joined =
        RowsUnder(term, " Preview: line length 75, indent 0, join, even ");
    EXPECT_TRUE(term.WaitForText(IndentRow, 18, "The present paragraph indent is  0 spaces."));
    EXPECT_TRUE(term.WaitForText(BottomRow, 23, " F3 no join  F4 ASCII  F5 greedy "));
    EXPECT_NE(joined, comb);
    EXPECT_EQ(joined[0].substr(0, 48), "The plan for the spring holds, with one change: ");
    EXPECT_EQ(joined[0].find("     "), std::string::npos);

    const std::string output = Written(term, dir);
    EXPECT_EQ(ShownOutput(output), joined);
    EXPECT_EQ(output, OutputGiven({"-j"}, Wrapped));
}

// F3 again leaves join mode: the indent and its line go back to 5, the comb comes back.
TEST(PreviewModes, TheIndentFollowsJoinMode) {
    ScratchDir dir;
    dir.Write("notes.txt", Wrapped);
    KelvoTerminal term({.Args = {"-p", "-j", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForText(IndentRow, 18, "The present paragraph indent is  0 spaces."));
    const std::vector<std::string> joined =
        RowsUnder(term, " Preview: line length 75, indent 0, join, even ");
    term.Send(Key::F3);
    ASSERT_TRUE(term.WaitForText(IndentRow, 18, "The present paragraph indent is  5 spaces."));
    const std::vector<std::string> comb = RowsUnder(term, " Preview: line length 75, indent 5 ");
    EXPECT_EQ(comb[1], "     the room is ours until six on Tuesday, and the");
    term.Send(Key::F3);
    ASSERT_TRUE(term.WaitForText(IndentRow, 18, "The present paragraph indent is  0 spaces."));
    EXPECT_EQ(RowsUnder(term, " Preview: line length 75, indent 0, join, even "), joined);
    // Y offers the indent of the mode in force.
    term.Send(Key::F3);
    ASSERT_TRUE(term.WaitForText(IndentRow, 18, "The present paragraph indent is  5 spaces."));
    term.Send("y");
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForScreenText("(1-10):  5"));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState().At(21, 36, "Finished!")));
    EXPECT_EQ(ShownOutput(dir.Read("notes.out").value_or("")), comb);
}

TEST(PreviewModes, F4DropsAndBringsBackTheLetters) {
    ScratchDir dir;
    dir.Write("notes.txt", Letters);
    KelvoTerminal term({.Args = {"-p", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    const std::string letters =
        "Caf\u00E9 na\u00EFve \u00FCber se\u00F1or d\u00E9j\u00E0 vu, letters code page 437 has.";
    EXPECT_EQ(RowsUnder(term, " Preview: line length 75, indent 5 ")[0], letters);
    term.Send(Key::F4);
    EXPECT_EQ(RowsUnder(term, " Preview: line length 75, indent 5, ASCII ")[0],
              "Caf nave ber seor dj vu, letters code page 437 has.");
    EXPECT_TRUE(term.WaitForText(BottomRow, 30, " F3 join  F4 UTF-8 "));
    term.Send(Key::F4);
    EXPECT_EQ(RowsUnder(term, " Preview: line length 75, indent 5 ")[0], letters);
    term.Send(Key::F4);
    ASSERT_TRUE(ShowsTitle(term, " Preview: line length 75, indent 5, ASCII "));
    // The run reads bytes, as --ascii does.
    EXPECT_EQ(Written(term, dir), OutputGiven({"--ascii"}, Letters));
}

TEST(PreviewModes, F5ChangesTheBreaksWhereTheFillsDiffer) {
    ScratchDir dir;
    dir.Write("notes.txt", Paragraph);
    KelvoTerminal term({.Args = {"-p", "-j", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    const std::vector<std::string> even = RowsUnder(term, " Preview: line length 75, indent 0, join, even ");
    term.Send(Key::F5);
    const std::vector<std::string> greedy =
        RowsUnder(term, " Preview: line length 75, indent 0, join, greedy ");
    EXPECT_TRUE(term.WaitForText(BottomRow, 24, " F3 no join  F4 ASCII  F5 even "));
    EXPECT_NE(greedy, even);
    const std::string output = Written(term, dir);
    EXPECT_EQ(ShownOutput(output), greedy);
    EXPECT_EQ(output, OutputGiven({"--greedy"}, Paragraph));
}

// Outside join mode F5 does nothing: the question still waits, and Enter answers it.
TEST(PreviewModes, F5OutsideJoinModeDoesNothing) {
    ScratchDir dir;
    dir.Write("notes.txt", Wrapped);
    KelvoTerminal term({.Args = {"-p", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    const std::vector<std::string> comb = RowsUnder(term, " Preview: line length 75, indent 5 ");
    term.Send(Key::F5);
    ASSERT_TRUE(term.WaitForKeysTaken());
    EXPECT_TRUE(term.WaitForScreenText(Question));
    EXPECT_EQ(RowsUnder(term, " Preview: line length 75, indent 5 "), comb);
    EXPECT_EQ(ShownOutput(Written(term, dir)), comb);
}

TEST(PreviewModes, EscAfterASwitchQuitsWithNothingWritten) {
    ScratchDir dir;
    dir.Write("notes.txt", Wrapped);
    KelvoTerminal term({.Args = {"-p", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(Question));
    term.Send(Key::F3);
    ASSERT_TRUE(ShowsTitle(term, " Preview: line length 75, indent 0, join, even "));
    term.Send(Key::F4);
    ASSERT_TRUE(ShowsTitle(term, " Preview: line length 75, indent 0, join, even, ASCII "));
    term.Send(Key::Esc);
    ASSERT_TRUE(term.WaitForScreenText("NOTES.OUT was not written."));
    ASSERT_TRUE(EnterEndsTheProgram(term));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
}

// Without the preview, F3 (as F4 and F5) answers the question as any other key: the
// figures are kept, and screen and output are those of Enter.
TEST(PreviewModes, WithoutThePreviewTheKeysAcceptTheFigures) {
    ScratchDir dir;
    dir.Write("notes.txt", Wrapped);
    const auto after = [&](std::string_view key) {
        KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
        EXPECT_TRUE(term.WaitForScreenText(Question));
        term.Send(key);
        EXPECT_TRUE(term.WaitForScreenText(FinalPause));
        EXPECT_TRUE(term.WaitForKeysTaken());
        const std::string outcome = term.ScreenText() + dir.Read("notes.out").value_or("(none)");
        EXPECT_TRUE(EnterEndsTheProgram(term));
        std::filesystem::remove(std::filesystem::path(dir.Path()) / "notes.out");
        return outcome;
    };
    const std::string enter = after(Key::Enter);
    for (const std::string_view key : {Key::F3, Key::F4, Key::F5}) {
        EXPECT_EQ(after(key), enter);
    }
}

}  // namespace
