// Every way out of the program run with Esc: at a prompt, a question, a picker or an alert.
// Each ends at the final pause with nothing processed, and the exit code is still 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Cases.h"
#include "DialogSteps.h"
#include "Harness.h"

namespace {

// Every folder of its path a valid 8.3 name, so that no full DOS path the program forms
// holds an alias that other tests' folders coming and going in /tmp could renumber.

constexpr std::string_view Input = "Some text to keep.\r\n";
constexpr std::string_view OldOutput = "An earlier output.\r\n";
constexpr std::string_view SettingsQuestion = "Press Y or y to change these figures";

// Wait until the screen shows WaitText, then type Keys.
struct Step {
    std::string_view WaitText;
    std::string_view Keys;
};

enum class OutputAfter : uint8_t { Absent = 0, Kept = 1 };

struct QuitCase {
    const char* Name;
    std::vector<std::string> Args;
    bool OutputExists;  // NOTES.OUT is there before the run, holding OldOutput
    std::vector<Step> Steps;
    OutputAfter Output;
    friend void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.Name; }
};

class QuitPath : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitPath, EndsAtTheFinalPauseWithNothingProcessed) {
    const QuitCase& c = GetParam();
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    if (c.OutputExists) dir.Write("notes.out", OldOutput);
    KelvoTerminal term({.Args = c.Args, .WorkingDir = dir.Path()});
    for (const Step& step : c.Steps) {
        ASSERT_TRUE(term.WaitForScreenText(step.WaitText));
        term.Send(step.Keys);
    }
    ASSERT_TRUE(term.WaitForScreenText(FinalPause));
    // The pause follows the quit at once: the run and its closing message are skipped.
    for (int row = 1; row <= term.Rows(); ++row) {
        EXPECT_EQ(term.RowText(row).find("Finished!"), std::string::npos) << term.ScreenText();
    }
    ASSERT_TRUE(EnterEndsTheProgram(term));

    EXPECT_EQ(dir.Read("notes.txt"), Input);
    // Nothing else is left in the folder, hidden or not.
    const std::size_t expected = c.Output == OutputAfter::Kept ? 2 : 1;
    EXPECT_EQ(dir.Names().size(), expected) << ::testing::PrintToString(dir.Names());
    const auto output = dir.Read("notes.out");
    switch (c.Output) {
        case OutputAfter::Absent:
            EXPECT_FALSE(output.has_value());
            break;
        case OutputAfter::Kept:
            EXPECT_EQ(output, OldOutput);
            break;
    }
}

// Esc is always the last key of a case; the screen answers each key before the next.
INSTANTIATE_TEST_SUITE_P(
    Esc, QuitPath,
    ::testing::Values(QuitCase{"AtTheInputPrompt", {}, false, {{"  >", Key::Esc}}, OutputAfter::Absent},
                      QuitCase{"InTheFilePicker",
                               {},
                               false,
                               {{"  >", Key::Enter}, {"NOTES.TXT", Key::Esc}},
                               OutputAfter::Absent},
                      QuitCase{"OnTheFileNotFoundAlert",
                               {},
                               false,
                               {{"  >", "missing.txt\r"}, {"DISK ERROR: File not found", Key::Esc}},
                               OutputAfter::Absent},
                      // The input is open by then, but is never read.
                      QuitCase{"AtTheOutputPrompt",
                               {},
                               false,
                               {{"  >", "notes.txt\r"}, {"Please enter Output file", Key::Esc}},
                               OutputAfter::Absent},
                      // Nothing is created, so the file that was there keeps its bytes.
                      QuitCase{"AtTheOverwriteQuestion",
                               {"notes.txt"},
                               true,
                               {{"already exists. Press Y or y to replace it.", Key::Esc}},
                               OutputAfter::Kept},
                      // From here on the output has been created, but it only takes its name when the run
                      // closes it: a quit leaves no new file, and an old one as it was.
                      QuitCase{"AtTheSettingsQuestion",
                               {"notes.txt"},
                               false,
                               {{SettingsQuestion, Key::Esc}},
                               OutputAfter::Absent},
                      QuitCase{"AtTheSettingsQuestionAfterYes",
                               {"notes.txt"},
                               true,
                               {{"already exists. Press Y or y to replace it.", "y"},
                                {SettingsQuestion, Key::Esc}},
                               OutputAfter::Kept},
                      QuitCase{"InTheLineLengthPrompt",
                               {"notes.txt"},
                               false,
                               {{SettingsQuestion, "y"}, {"length:  75", Key::Esc}},
                               OutputAfter::Absent},
                      QuitCase{"InTheIndentPrompt",
                               {"notes.txt"},
                               false,
                               {{SettingsQuestion, "y"}, {"length:  75", Key::Enter}, {"(1-10):", Key::Esc}},
                               OutputAfter::Absent},
                      // 3 typed before the 75 makes 375.
                      QuitCase{"OnTheUpperLimitAlert",
                               {"notes.txt"},
                               false,
                               {{SettingsQuestion, "y"},
                                {"length:  75", "3\r"},
                                {"Sorry, 255 is the upper limit. Please try again.", Key::Esc}},
                               OutputAfter::Absent}),
    CaseName());

}  // namespace
