// Names as the user meets them: the default output of a long host name, a command-line
// name created as written, a name with no base refused, letters from 128 up read and
// written as themselves, and the one-line messages about what the user gave.

#include <optional>
#include <string>
#include <vector>

#include "Harness.h"

namespace {

// A value that would break the message's line or act on the terminal is shown escaped,
// and every message about the run's start begins as the others do.
TEST(Names, MessagesAboutGivenValuesStayOneCleanLine) {
    const ScriptedResult run = RunScripted({.Args = {"-w", "6\n\x1b[2J0", "in.txt"}}, "");
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 2);
    EXPECT_EQ(run.Errors, "kelvo: -w takes a line length of 11 to 255, not '6\\n\\x1B[2J0' (see kelvo --help)\n");

    KelvoTerminal term({.Term = "vt\r\n\x07x"});
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 2);
    EXPECT_EQ(term.RowText(1), "kelvo: the terminal type \"vt\\r\\n\\x07x\" (TERM) is not known");
    EXPECT_EQ(term.RowText(2), "");
    EXPECT_EQ(term.Output().find('\x07'), std::string::npos) << "no bell rung";
}

}  // namespace
