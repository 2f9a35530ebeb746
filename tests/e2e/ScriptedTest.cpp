// Scripted runs: pipes instead of a terminal, keys from standard input, the final screen
// printed on standard output.

#include <string>

#include "Harness.h"

namespace {

TEST(Scripted, FinalScreenPrintedAsTrimmedText) {
    // Esc at the input prompt, then the input ends: the final pause reads an empty line.
    // No terminal is needed at all, so TERM may be missing.
    const ScriptedResult run = RunScripted({.Term = std::nullopt}, "\x1b");
    ASSERT_TRUE(run.Status.has_value()) << run.Output;
    EXPECT_TRUE(run.Status->Exited);
    EXPECT_EQ(run.Status->Code, 0);
    const std::string stars(80, '*');
    const std::string expected = stars + "\n" + std::string(28, ' ') + "Kelvo: Text Reformatter\n" +
                                 stars + "\n\nPlease enter Input file\n" +
                                 "Press Enter to choose from list; to quit, press Esc.\n" +
                                 "  >Press Enter to go on.\n";
    EXPECT_EQ(run.Output, expected);
    EXPECT_EQ(run.Errors, "");
}

TEST(Scripted, InputThatEndsEarlyNeverConfirms) {
    // Nothing at all on standard input: every key is Esc, every line empty.
    const ScriptedResult run = RunScripted({}, "");
    ASSERT_TRUE(run.Status.has_value()) << run.Output;
    EXPECT_EQ(run.Status->Code, 0);
    EXPECT_NE(run.Output.find("Press Enter to go on."), std::string::npos) << run.Output;
}

}  // namespace
