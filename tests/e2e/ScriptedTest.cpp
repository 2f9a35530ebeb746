// Scripted runs: pipes instead of a terminal, keys from standard input, the final screen
// printed on standard output.

#include <unistd.h>

#include <string>
#include <vector>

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

// Names on the command line are host paths: the program reads and writes the files the
// host names, as cat would open them, also where DOS's own walk would take ".." otherwise.
TEST(Scripted, CommandLineNamesAreTheFilesTheHostNames) {
    ScratchDir dir;
    // Six more levels take the working directory's DOS form past 63 characters, so that
    // D: stands for it.
    std::string deep;
    for (int i = 0; i < 6; ++i) deep += "d1234567/";
    dir.Write(deep + "../up.txt", "One up.\r\n");
    dir.Write(deep + "up.txt", "Here.\r\n");
    dir.Write(deep + "x.txt", "Here.\r\n");
    dir.Write(deep + "real/x.txt", "Beside the link's target.\r\n");
    dir.MakeDir(deep + "real/inner");
    ASSERT_EQ(::symlink("real/inner", (dir.Path() + "/" + deep + "lnk").c_str()), 0);
    struct Case {
        std::vector<std::string> Args;
        std::string Output;  // below the working directory
        std::string Text;
    };
    const Case cases[] = {
        {{"../up.txt", "../sub.res"}, "../sub.res", "One up.\r\n"},
        {{"lnk/../x.txt", "o.res"}, "o.res", "Beside the link's target.\r\n"},
    };
    for (const Case& c : cases) {
        // n keeps the figures, Enter ends the final pause.
        const ScriptedResult run = RunScripted({.Args = c.Args, .WorkingDir = dir.Path() + "/" + deep}, "n\r");
        ASSERT_TRUE(run.Status.has_value()) << run.Output;
        EXPECT_EQ(run.Status->Code, 0) << run.Output << run.Errors;
        EXPECT_EQ(run.Errors, "") << c.Args[0];
        EXPECT_EQ(dir.Read(deep + c.Output), c.Text) << run.Output;
    }
}

}  // namespace
