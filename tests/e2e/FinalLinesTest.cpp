// What the screen says last when the user quits: the final pause below every line the run
// wrote before it.

#include <optional>
#include <string>
#include <string_view>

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
    std::string_view Typed;  // at the output prompt, before the Esc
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

INSTANTIATE_TEST_SUITE_P(
    FinalPause, RefusedOutputThenEsc,
    ::testing::Values(RefusalCase{"TheInputsOwnName", false, "notes.txt\r", "Output file must not be the same as input file"},
                      // N to the question: its lines stand two rows further down.
                      RefusalCase{"NToTheReplaceQuestion", true, "\rn", "already exists. Press Y or y to replace it."}),
    CaseName());

}  // namespace
