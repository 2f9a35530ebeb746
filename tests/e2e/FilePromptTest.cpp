// The file prompts after the banner: the input field's place and width, the output prompt
// with its default name, the same-file rule and the question before an existing output is
// replaced.

#include <string>

#include "DialogSteps.h"

namespace {

using namespace dialogs_e2e;

TEST(FilePrompt, InputFieldRunsFromColumn4ToColumn80) {
    KelvoTerminal term;
    ASSERT_TRUE(AtInputPrompt(term));
    EXPECT_EQ(term.RowText(4), "");
    // 77 characters fill the field; the 78th finds it full, and the cursor stays on the
    // last cell instead of leaving the field.
    term.Send(std::string(76, 'a') + "bc");
    ASSERT_TRUE(term.WaitForKeysTaken()) << "the C changes nothing: compared once it was read";
    ASSERT_TRUE(WaitForState(
        term, ScreenState().Row(7, "  >" + std::string(76, 'A') + "B").Row(8, "").Cursor(7, 80)));
    // Esc leaves the prompt: nothing is asked for or processed, straight to the pause,
    // which begins a line of its own below the field.
    term.Send(Key::Esc);
    ASSERT_TRUE(WaitForState(
        term,
        ScreenState().Row(7, "  >" + std::string(76, 'A') + "B").Row(8, "Press Enter to go on.").Row(9, "")));
    EXPECT_EQ(term.Output().find("Finished!"), std::string::npos);
    ASSERT_TRUE(EnterEndsTheProgram(term));
}

TEST(FilePrompt, OutputPromptSameFileRuleAndOverwriteQuestion) {
    ScratchDir dir;
    dir.Write("notes.txt", "First line.\r\nSecond line.\r\n");
    dir.Write("notes.out", "old contents");
    const std::string defaultName = dir.DosPath() + "\\NOTES.OUT";
    const std::string offer = "Press Enter to write to " + defaultName + ". To quit, press Esc.";
    KelvoTerminal term({.WorkingDir = dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    // Enter with the cursor inside the name: the field keeps all of it.
    term.Send("notes.txt");
    term.Send(Key::Left);
    term.Send(Key::Left);
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .Row(7, "  >NOTES.TXT")
                                       .Row(8, "Reading NOTES.TXT")
                                       .Row(9, "")
                                       .Row(10, "Please enter Output file")
                                       .Row(11, offer)
                                       .Row(12, "  >")
                                       .Cursor(12, 4)));

    // Enter takes the default, which exists: the question, and N keeps the old file.
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .Row(13, "Checking " + defaultName)
                                       .Row(14, "")
                                       .Row(15, defaultName + " already exists. Press Y or y to replace it.")
                                       .Cursor(16, 1)));
    term.Send("n");
    ASSERT_TRUE(WaitForState(term, ScreenState().Cursor(12, 4))) << "N asks for a name again";
    EXPECT_EQ(dir.Read("notes.out"), "old contents");

    // The input's own name is refused before any existence test. Its lines stand where the
    // longer ones of the last attempt stood, and keep nothing of them; the field is cleared
    // for the next name.
    term.Send("notes.txt");
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(12, "  >NOTES.TXT")));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .Row(12, "  >")
                                       .Row(13, "Checking NOTES.TXT")
                                       .Row(14, "Output file must not be the same as input file")
                                       .Row(15, "")
                                       .Cursor(12, 4)));

    // The default again, and Y replaces it; the console goes on below the question.
    term.Send(Key::Enter);
    ASSERT_TRUE(
        WaitForState(term, ScreenState().Row(13, "Checking " + defaultName).Row(14, "").Cursor(16, 1)));
    term.Send("Y");
    ASSERT_TRUE(WaitForState(
        term, ScreenState().Row(16, "Writing " + defaultName).At(9, 18, "The present line length is   75.")));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_EQ(dir.Read("notes.out"), "First line.\r\n     Second line.\r\n");
    EXPECT_EQ(dir.Read("notes.txt"), "First line.\r\nSecond line.\r\n");
}

}  // namespace
