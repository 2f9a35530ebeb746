// Names as the user meets them: the default output of a long host name, a command-line
// name created as written, a name with no base refused, letters from 128 up read and
// written as themselves, and the one-line messages about what the user gave.

#include <optional>
#include <string>
#include <vector>

#include "Harness.h"

namespace {

// A scripted run that ended with status 0, its screen and messages shown when it did not.
::testing::AssertionResult Completed(const ScriptedResult& run) {
    if (run.Status && run.Status->Exited && run.Status->Code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << (run.Status ? run.Status->Code : -1) << "\n"
                                         << run.Output << run.Errors;
}

// A value that would break the message's line or act on the terminal is shown escaped,
// and every message about the run's start begins as the others do.
TEST(Names, MessagesAboutGivenValuesStayOneCleanLine) {
    const ScriptedResult run = RunScripted({.Args = {"-w", "6\n\x1b[2J0", "in.txt"}}, "");
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 2);
    EXPECT_EQ(run.Errors,
              "kelvo: -w takes a line length of 11 to 255, not '6\\n\\x1B[2J0' (see kelvo --help)\n");

    KelvoTerminal term({.Term = "vt\r\n\x07x"});
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 2);
    EXPECT_EQ(term.RowText(1), "kelvo: the terminal type \"vt\\r\\n\\x07x\" (TERM) is not known");
    EXPECT_EQ(term.RowText(2), "");
    EXPECT_EQ(term.Output().find('\x07'), std::string::npos) << "no bell rung";
}

// The default output of an input whose host name is no 8.3 name keeps that whole name in its
// own case, so that two long names never share one default; 8.3 names keep their rule.
TEST(Names, ALongHostNamesDefaultOutputKeepsTheWholeName) {
    ScratchDir dir;
    const struct {
        std::string Input;
        std::string Output;
    } cases[] = {
        {"meeting-notes-jan.txt", "meeting-notes-jan.out"},
        {"meeting-notes-feb.txt", "meeting-notes-feb.out"},
        {"My Long Document Name.txt", "My Long Document Name.out"},
        {"archive.tar.gz", "archive.tar.out"},
        {"Caf\xC3\xA9 Notes", "Caf\xC3\xA9 Notes.out"},
        {"Notes.TXT", "Notes.OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        dir.Write(c.Input, "Text.\r\n");
        const ScriptedResult run = RunScripted({.Args = {c.Input}, .WorkingDir = dir.Path()}, "n\r");
        ASSERT_TRUE(Completed(run));
        EXPECT_EQ(dir.Read(c.Output), "Text.\r\n") << run.Output;
    }
    EXPECT_EQ(dir.Names().size(), 2 * std::size(cases)) << ::testing::PrintToString(dir.Names());

    // Where the whole name would pass the 79 characters of a DOS path, the input's alias
    // stands for it.
    ScratchDir deep;
    const std::string longName = std::string(70, 'a') + ".txt";
    deep.Write(longName, "Long.\r\n");
    const ScriptedResult run = RunScripted({.Args = {longName}, .WorkingDir = deep.Path()}, "n\r");
    ASSERT_TRUE(Completed(run));
    const std::vector<std::string> names = deep.Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], longName);
    EXPECT_TRUE(names[1].size() == 12 && names[1].starts_with("aaaa~") && names[1].ends_with(".out"))
        << names[1];
    EXPECT_NE(run.Output.find("Writing " + deep.DosPath() + "\\AAAA~"), std::string::npos) << run.Output;
}

// The output named on the command line is created as written; named again in another case,
// it is that same file, replaced.
TEST(Names, ACommandLineNameIsCreatedAsWritten) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    const ScriptedResult run =
        RunScripted({.Args = {"notes.txt", "Summary.TXT"}, .WorkingDir = dir.Path()}, "n\r");
    ASSERT_TRUE(Completed(run));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Summary.TXT", "notes.txt"}));

    dir.Write("notes.txt", "Other text.\r\n");
    const ScriptedResult again =
        RunScripted({.Args = {"-y", "notes.txt", "SUMMARY.txt"}, .WorkingDir = dir.Path()}, "n\r");
    ASSERT_TRUE(Completed(again));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Summary.TXT", "notes.txt"}));
    EXPECT_EQ(dir.Read("Summary.TXT"), "Other text.\r\n");
}

// A key taken by an alert can leave a typed name without its base: DOS refuses it, and the
// name is asked for again, never written as a hidden host file.
TEST(Names, ANameWithAnEmptyBaseIsRefusedAndAskedForAgain) {
    for (const std::string typed : {".out", "..out"}) {
        ScratchDir dir;
        dir.Write("in.txt", "Some text.\r\n");
        // The input, the name with no base, a key for the alert, a name that is one, N to
        // keep the figures and Enter for the final pause.
        const ScriptedResult run =
            RunScripted({.Args = {"--keys"}, .WorkingDir = dir.Path()}, "in.txt\r" + typed + "\r o.out\rn\r");
        ASSERT_TRUE(Completed(run));
        EXPECT_EQ(run.Errors, "kelvo: " + std::string(typed == ".out" ? ".OUT" : "..OUT") +
                                  ": DISK ERROR: Path not found\n");
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "o.out"})) << typed;
    }
}

// A host name in UTF-8 is shown in the letters it holds, and the names the program makes
// from it, or that are typed in code page 437, are UTF-8 host names again.
TEST(Names, LettersFrom128UpAreReadShownAndWrittenAsThemselves) {
    ScratchDir dir;
    dir.Write("r\xC3\xA9sum\xC3\xA9.txt", "Some text.\r\n");
    const ScriptedResult run =
        RunScripted({.Args = {"r\xC3\xA9sum\xC3\xA9.txt"}, .WorkingDir = dir.Path()}, "n\r");
    ASSERT_TRUE(Completed(run));
    EXPECT_NE(run.Output.find("Reading r\xC3\xA9sum\xC3\xA9.txt\n"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Writing " + dir.DosPath() + "\\R\xC3\xA9SUM\xC3\xA9.OUT\n"), std::string::npos)
        << run.Output;
    EXPECT_EQ(dir.Read("r\xC3\xA9sum\xC3\xA9.out"), "Some text.\r\n");

    // A letter the code page lacks: the file is read by its alias, which the screen shows.
    dir.Write("\xE6\x97\xA5\xE8\xA8\x98.txt", "Diary.\r\n");
    const ScriptedResult lacking =
        RunScripted({.Args = {"\xE6\x97\xA5\xE8\xA8\x98.txt"}, .WorkingDir = dir.Path()}, "n\r");
    ASSERT_TRUE(Completed(lacking));
    EXPECT_NE(lacking.Output.find("Reading __~YW3.TXT\n"), std::string::npos) << lacking.Output;

    // Typed with the code page's own code for i diaeresis (8Bh), or in UTF-8 as a terminal
    // sends it.
    for (const std::string typed : {"na\x8Bve.out", "na\xC3\xAFve.out"}) {
        ScratchDir other;
        other.Write("in.txt", "Some text.\r\n");
        const ScriptedResult prompt =
            RunScripted({.Args = {"--keys"}, .WorkingDir = other.Path()}, "in.txt\r" + typed + "\rn\r");
        ASSERT_TRUE(Completed(prompt));
        EXPECT_NE(prompt.Output.find("Writing NA\xC3\xAFVE.OUT\n"), std::string::npos) << prompt.Output;
        EXPECT_EQ(other.Names(), (std::vector<std::string>{"in.txt", "na\xC3\xAFve.out"}));
    }
}

}  // namespace
