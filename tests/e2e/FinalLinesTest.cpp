// What the screen says last when the user quits: the final pause below every line the run
// wrote before it, and for a quit at the settings window, after the output was made, one
// line that says the output has none of the run's text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Cases.h"
#include "DialogSteps.h"

namespace {

using namespace dialogs_e2e;

constexpr std::string_view Input = "Some text to keep.\r\n";
constexpr std::string_view OldOutput = "An earlier output.\r\n";

// The pause on row, with every row below it blank.
ScreenState PauseIsLast(int row, int rows) {
    ScreenState state;
    state.Row(row, std::string(FinalPause)).Cursor(row, 22);
    for (int below = row + 1; below <= rows; ++below) state.Row(below, "");
    return state;
}

// A refused output name leaves its lines below the field, which the next attempt edits;
// Esc there quits, and the pause takes the row under the field with nothing below it.
struct RefusalCase {
    const char* Name;
    bool OutputExists;
    std::string_view Typed;    // at the output prompt, before the Esc
    std::string_view Refusal;  // the last line of the refusal
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.Name; }
};

class RefusedOutputThenEsc : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedOutputThenEsc, LeavesNoOlderLineBelowThePause) {
    const RefusalCase& c = GetParam();
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    if (c.OutputExists) dir.Write("notes.out", OldOutput);
    KelvoTerminal term({.WorkingDir = dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send("notes.txt\r");
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(10, "Please enter Output file").Cursor(12, 4)));
    term.Send(c.Typed);
    ASSERT_TRUE(term.WaitForScreenText(c.Refusal));
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(12, "  >").Cursor(12, 4))) << "asked again";
    term.Send(Key::Esc);
    ASSERT_TRUE(WaitForState(term, PauseIsLast(13, term.Rows()).Row(12, "  >")));
    ASSERT_TRUE(EnterEndsTheProgram(term));
    EXPECT_EQ(dir.Read("notes.txt"), Input);
    EXPECT_EQ(dir.Read("notes.out"), c.OutputExists ? std::optional<std::string>(OldOutput) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(FinalPause, RefusedOutputThenEsc,
                         ::testing::Values(RefusalCase{"TheInputsOwnName", false, "notes.txt\r",
                                                       "Output file must not be the same as input file"},
                                           // N to the question: its lines stand two rows further down.
                                           RefusalCase{"NToTheReplaceQuestion", true, "\rn",
                                                       "already exists. Press Y or y to replace it."}),
                         CaseName());

// Esc at the settings window, after "Writing" named the output: the line under it says
// that nothing reached the output, which the folder then bears out.
struct SettingsQuitCase {
    const char* Name;
    bool OutputExists;
    std::vector<std::string_view> Keys;  // each waited for on its own, the last one Esc
    std::string_view Line;               // after the output's name
    friend void PrintTo(const SettingsQuitCase& c, std::ostream* out) { *out << c.Name; }
};

class QuitAtTheSettings : public ::testing::TestWithParam<SettingsQuitCase> {};

TEST_P(QuitAtTheSettings, SaysTheOutputWasNotWritten) {
    const SettingsQuitCase& c = GetParam();
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    if (c.OutputExists) dir.Write("notes.out", OldOutput);
    const std::string outName = dir.DosPath() + "\\NOTES.OUT";
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    if (c.OutputExists) {
        ASSERT_TRUE(term.WaitForScreenText("already exists. Press Y or y to replace it."));
        term.Send("y");
    }
    for (const std::string_view key : c.Keys) {
        ASSERT_TRUE(term.WaitForKeysTaken());
        term.Send(key);
    }
    // Reading, a blank row, Checking, and for an output that exists a blank row and the
    // question; then Writing, the new line and the pause.
    const int writingRow = c.OutputExists ? 10 : 8;
    ASSERT_TRUE(WaitForState(term, PauseIsLast(writingRow + 2, term.Rows())
                                       .Row(writingRow, "Writing " + outName)
                                       .Row(writingRow + 1, outName + std::string(c.Line))));
    ASSERT_TRUE(EnterEndsTheProgram(term));
    EXPECT_EQ(dir.Read("notes.txt"), Input);
    EXPECT_EQ(dir.Read("notes.out"), c.OutputExists ? std::optional<std::string>(OldOutput) : std::nullopt);
    EXPECT_EQ(dir.Names().size(), c.OutputExists ? 2u : 1u) << ::testing::PrintToString(dir.Names());
}

INSTANTIATE_TEST_SUITE_P(
    FinalPause, QuitAtTheSettings,
    ::testing::Values(
        SettingsQuitCase{"NewOutputEscAtTheQuestion", false, {Key::Esc}, " was not written."},
        SettingsQuitCase{"OldOutputEscAtTheQuestion", true, {Key::Esc}, " is as it was."},
        SettingsQuitCase{"NewOutputEscInTheLineLengthPrompt", false, {"y", Key::Esc}, " was not written."},
        // 3 typed before the 75 makes 375, over the limit.
        SettingsQuitCase{"OldOutputEscOnTheLimitAlert", true, {"y", "3\r", Key::Esc}, " is as it was."}),
    CaseName());

}  // namespace
