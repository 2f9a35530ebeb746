// The host's options, and the ways a run meets its standard input and output: help,
// version and refused options; figures and LF-only text with no key typed; alerts on
// standard error; keys from a file while the terminal shows the final screen; the screen
// on the terminal while standard output is redirected; a final screen standard output
// does not take.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Cases.h"
#include "Harness.h"

namespace {

const std::string Text =
    "Kelvo rebuilds every paragraph of this file into lines that are no longer than the "
    "length it is given.\r\nA second paragraph follows the first one.\r\n";
// Text at line length 60 and indent 2, as the runs below ask for it.
const std::string TextReflowed =
    "Kelvo rebuilds every paragraph of this file into lines that \r\n"
    "are no longer than the length it is given.\r\n"
    "  A second paragraph follows the first one.\r\n";

std::string WithLfLineEnds(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    }
    return out;
}

TEST(CommandLine, HelpAndVersionOnStandardOutput) {
    const ScriptedResult help = RunScripted({.Args = {"--help"}, .Term = std::nullopt}, "");
    ASSERT_TRUE(help.Status.has_value());
    EXPECT_EQ(help.Status->Code, 0);
    EXPECT_TRUE(help.Output.starts_with("Usage: kelvo [OPTION]... [INPUT [OUTPUT]]\n")) << help.Output;
    EXPECT_NE(help.Output.find("--unix"), std::string::npos);
    EXPECT_EQ(help.Errors, "");

    const ScriptedResult version = RunScripted({.Args = {"-V", "ignored.txt"}}, "");
    ASSERT_TRUE(version.Status.has_value());
    EXPECT_EQ(version.Status->Code, 0);
    EXPECT_TRUE(std::regex_match(version.Output, std::regex("kelvo [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.Output;
}

TEST(CommandLine, WrongOptionsGiveOneLineOnStandardErrorAndStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-w", "300"}, {"-i"}, {"a.txt", "b.txt", "c.txt"}, {"in.txt", "-w", "600"}};
    for (const auto& args : cases) {
        const ScriptedResult run = RunScripted({.Args = args}, "\r");
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, 2) << args.front();
        EXPECT_EQ(run.Output, "") << "nothing drawn, no final screen";
        EXPECT_TRUE(std::regex_match(run.Errors, std::regex("kelvo: [^\n]+ \\(see kelvo --help\\)\n")))
            << run.Errors;
    }
    // In a terminal too, before anything is drawn.
    KelvoTerminal term({.Args = {"--width", "x"}});
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 2);
    EXPECT_FALSE(term.AltScreenEverOn());
    EXPECT_EQ(term.RowText(1), "kelvo: --width takes a line length of 11 to 255, not 'x' (see kelvo --help)");
    EXPECT_EQ(term.RowText(2), "");
}

// Before the names or behind them, as most command-line programs take options.
TEST(CommandLine, GivenFiguresRunWithoutAKey) {
    const std::vector<std::vector<std::string>> orders = {{"-w", "60", "-i", "2", "in.txt", "out.txt"},
                                                          {"in.txt", "-w", "60", "out.txt", "-i2"}};
    for (const auto& args : orders) {
        ScratchDir dir;
        dir.Write("in.txt", Text);
        const ScriptedResult run = RunScripted({.Args = args, .WorkingDir = dir.Path()}, "");
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, 0);
        EXPECT_EQ(dir.Read("out.txt"), TextReflowed);
        EXPECT_NE(run.Output.find("Finished!"), std::string::npos) << run.Output;
        EXPECT_EQ(run.Errors, "");
    }
}

TEST(CommandLine, UnixTextReflowsAsItsDosFormWithLfLineEnds) {
    ScratchDir dir;
    std::string dosText;
    for (int i = 0; i < 3000; ++i) {
        dosText += std::string(static_cast<std::size_t>(i % 7), 'a') + " words, " +
                   std::string(static_cast<std::size_t>(i % 13), 'b') + (i % 5 == 0 ? "\r\n\r\n" : "\r\n");
    }
    dir.Write("dos.txt", dosText);
    dir.Write("unix.txt", WithLfLineEnds(dosText));
    const ScriptedResult dos =
        RunScripted({.Args = {"-w", "60", "dos.txt", "dos.out"}, .WorkingDir = dir.Path()}, "");
    const ScriptedResult unix =
        RunScripted({.Args = {"--unix", "-w", "60", "unix.txt", "unix.out"}, .WorkingDir = dir.Path()}, "");
    ASSERT_TRUE(dos.Status && unix.Status);
    EXPECT_EQ(unix.Status->Code, 0);
    const auto dosOut = dir.Read("dos.out");
    const auto unixOut = dir.Read("unix.out");
    ASSERT_TRUE(dosOut && unixOut);
    EXPECT_NE(dosOut->find("\r\n     "), std::string::npos) << "each line a paragraph";
    EXPECT_TRUE(*unixOut == WithLfLineEnds(*dosOut)) << "the LF form of the CR LF run";
    EXPECT_EQ(unixOut->find('\r'), std::string::npos);
}

// Without --unix or --dos, an input whose first bytes hold an LF and no CR is read and
// written as --unix does; --dos reads it the DOS way, where each LF is dropped. A CR LF
// text is read the DOS way in every case.
TEST(CommandLine, TheTextFormIsFoundFromTheInput) {
    ScratchDir dir;
    const std::string unixText = "First paragraph, a line.\nSecond one.\nThird.\n";
    const std::string dosText = "First paragraph, a line.\r\nSecond one.\r\nThird.\r\n";
    dir.Write("unix.txt", unixText);
    dir.Write("dos.txt", dosText);
    struct Case {
        std::vector<std::string> Options;
        std::string Input;
        std::string Output;
    };
    const Case cases[] = {
        {{}, "unix.txt", "First paragraph, a line.\n     Second one.\n     Third.\n"},
        {{"--unix"}, "unix.txt", "First paragraph, a line.\n     Second one.\n     Third.\n"},
        {{"--dos"}, "unix.txt", "First paragraph, a line.Second one.Third.\r\n"},
        {{}, "dos.txt", "First paragraph, a line.\r\n     Second one.\r\n     Third.\r\n"},
        {{"--dos"}, "dos.txt", "First paragraph, a line.\r\n     Second one.\r\n     Third.\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Options;
        for (const char* arg : {"-w", "60"}) args.emplace_back(arg);
        args.push_back(c.Input);
        args.emplace_back("out.txt");
        SCOPED_TRACE(::testing::PrintToString(args));
        std::filesystem::remove(dir.Path() + "/out.txt");
        const ScriptedResult run = RunScripted({.Args = args, .WorkingDir = dir.Path()}, "");
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, 0) << run.Errors;
        EXPECT_EQ(dir.Read("out.txt"), c.Output);
    }
}

TEST(CommandLine, ScriptedAlertsAlsoOnStandardError) {
    ScratchDir dir;
    const ScriptedResult run = RunScripted({.Args = {"missing.txt"}, .WorkingDir = dir.Path()}, "");
    ASSERT_TRUE(run.Status.has_value());
    // The alert names the file. Its key is the end of the script, which quits, but no one
    // chose to: the run did not do what it was asked, and says where it stopped.
    EXPECT_EQ(run.Errors,
              "kelvo: missing.txt: DISK ERROR: File not found\n"
              "kelvo: the keys ran out before the output was complete, at: DISK ERROR: File not found\n");
    EXPECT_EQ(run.Status->Code, 1);
    EXPECT_NE(run.Output.find("Press Enter to go on."), std::string::npos) << run.Output;
}

// The final screen a run with keys from standard input leaves on the terminal.
void ExpectFinalScreenOnly(KelvoTerminal& term) {
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 0);
    EXPECT_FALSE(term.AltScreenEverOn()) << "nothing drawn while the keys ran";
    const std::string screen = term.ScreenText();
    EXPECT_NE(screen.find("Kelvo: Text Reformatter"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Finished!"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press Enter to go on."), std::string::npos) << screen;
}

TEST(CommandLine, KeysFromAFileWhileTheTerminalShowsTheFinalScreen) {
    ScratchDir dir;
    dir.Write("notes.txt", Text);
    dir.Write("keys", "n\r");
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .StdinFrom = "keys"});
    ExpectFinalScreenOnly(term);
    EXPECT_TRUE(dir.Read("notes.out").has_value());
}

// A pipe gives its keys as they come: here one at a time, the second after the program has
// waited for it.
TEST(CommandLine, KeysFromAPipeWhileTheTerminalShowsTheFinalScreen) {
    ScratchDir dir;
    dir.Write("notes.txt", Text);
    const std::string fifo = dir.Path() + "/keys";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .StdinFrom = "keys"});
    // The write end opens once the program holds the read end.
    int keys = -1;
    for (int tries = 0; keys < 0 && tries < 500; ++tries) {
        keys = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (keys < 0) ::usleep(10000);
    }
    ASSERT_GE(keys, 0) << "the program never opened its keys";
    ASSERT_EQ(::write(keys, "n", 1), 1);
    // Once the pipe is empty the program has the n; its next wait without deadline is the
    // one for the key after it.
    ASSERT_TRUE(term.WaitFor([&] {
        int unread = 0;
        return ::ioctl(keys, FIONREAD, &unread) == 0 && unread == 0;
    }));
    ASSERT_TRUE(term.WaitForKeysTaken()) << "the n read alone, and the next key waited for";
    ASSERT_EQ(::write(keys, "\r", 1), 1);
    ::close(keys);
    ExpectFinalScreenOnly(term);
    EXPECT_TRUE(dir.Read("notes.out").has_value());
}

TEST(CommandLine, RedirectedOutputRunsTheScreenOnTheTerminalAndGetsTheFinalScreen) {
    ScratchDir dir;
    dir.Write("notes.txt", Text);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .StdoutTo = "screen.txt"});
    ASSERT_TRUE(term.WaitForText(9, 18, "The present line length is   75."));
    EXPECT_TRUE(term.AltScreen());
    term.Send("n");
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    EXPECT_TRUE(EndsAtPause(term));
    const auto screen = dir.Read("screen.txt");
    ASSERT_TRUE(screen.has_value());
    EXPECT_TRUE(screen->starts_with(std::string(80, '*') + "\n")) << *screen;
    EXPECT_NE(screen->find("\n" + std::string(35, ' ') + "Finished!\n"), std::string::npos) << *screen;
    EXPECT_EQ(screen->find('\x1b'), std::string::npos) << "no terminal control in the file";
}

// A final screen that standard output does not take is no success, whether the keys came
// from a script or the screen ran on the terminal: a full device gives status 1 and one
// line on standard error; a pipe whose reader has gone ends the program by SIGPIPE, as any
// write to it does, or where SIGPIPE is ignored fails as the full device does. The run
// itself completed in every case.
struct UnwritableCase {
    const char* Name;
    bool OnTheTerminal;
    bool ReaderGone;  // else /dev/full
    bool SigpipeIgnored;
    std::string_view Why;  // the failed write's reason; empty: ended by SIGPIPE
    friend void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.Name; }
};

class UnwritableFinalScreen : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableFinalScreen, IsNoSuccess) {
    const UnwritableCase& c = GetParam();
    ScratchDir dir;
    dir.Write("notes.txt", Text);
    KelvoRun run{.Args = {"-w", "60", "-i", "2", "notes.txt", "out.txt"}, .WorkingDir = dir.Path()};
    if (c.ReaderGone) run.StdoutReaderGone = true;
    else run.StdoutTo = "/dev/full";
    if (c.SigpipeIgnored) run.IgnoredSignals = {SIGPIPE};
    std::optional<ExitStatus> status;
    std::string errors;
    if (c.OnTheTerminal) {
        KelvoTerminal term(run);
        ASSERT_TRUE(term.WaitForScreenText(FinalPause));
        term.Send(Key::Enter);
        status = term.WaitForExit();
        EXPECT_FALSE(term.AltScreen());
        errors = term.Output();  // standard error is the terminal
    } else {
        const ScriptedResult result = RunScripted(run, "");
        status = result.Status;
        errors = result.Errors;
    }
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(dir.Read("out.txt"), TextReflowed);
    if (c.Why.empty()) {
        EXPECT_FALSE(status->Exited) << "exit code " << status->Code;
        EXPECT_EQ(status->Signal, SIGPIPE);
        EXPECT_EQ(errors.find("final screen"), std::string::npos) << errors;
        return;
    }
    EXPECT_TRUE(status->Exited);
    EXPECT_EQ(status->Code, 1);
    const std::string complaint =
        "kelvo: the final screen could not be written to standard output: " + std::string(c.Why);
    if (c.OnTheTerminal) EXPECT_NE(errors.find(complaint), std::string::npos) << errors;
    else EXPECT_EQ(errors, complaint + "\n");
}

constexpr std::string_view Full = "No space left on device";

INSTANTIATE_TEST_SUITE_P(FinalScreen, UnwritableFinalScreen,
                         ::testing::Values(UnwritableCase{"ScriptedFull", false, false, false, Full},
                                           UnwritableCase{"ScriptedReaderGone", false, true, false, ""},
                                           UnwritableCase{"ScriptedReaderGoneSigpipeIgnored", false, true,
                                                          true, "Broken pipe"},
                                           UnwritableCase{"OnTheTerminalFull", true, false, false, Full},
                                           UnwritableCase{"OnTheTerminalReaderGone", true, true, false, ""}),
                         CaseName());

}  // namespace

namespace {

// The usage or the version asked for and not given is no success: one line says why.
TEST(CommandLine, HelpThatCannotBeWrittenIsNoSuccess) {
    for (const char* option : {"--help", "--version"}) {
        const ScriptedResult run = RunScripted({.Args = {option}, .StdoutTo = "/dev/full"}, "");
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, 1) << option;
        EXPECT_TRUE(run.Errors.starts_with("kelvo: the ") &&
                    run.Errors.ends_with(": No space left on device\n"))
            << run.Errors;
    }
}

// -y answers Y to the replace question: a script with no keys replaces the output, and
// the question still shows what was replaced.
TEST(CommandLine, YesReplacesWithoutAKey) {
    for (const char* yes : {"-y", "--yes"}) {
        ScratchDir dir;
        dir.Write("notes.txt", "Some words.\r\n");
        dir.Write("notes.out", "old");
        const ScriptedResult run =
            RunScripted({.Args = {"notes.txt", yes, "-w", "60"}, .WorkingDir = dir.Path()}, "");
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, 0) << run.Errors;
        EXPECT_EQ(dir.Read("notes.out"), "Some words.\r\n");
        EXPECT_NE(run.Output.find("NOTES.OUT already exists. Press Y or y to replace it."), std::string::npos)
            << run.Output;
    }
}

// The input is only read, so one the user may only read is reformatted, and stays as it was.
TEST(CommandLine, AnInputThatMayOnlyBeReadIsReformatted) {
    ScratchDir dir;
    dir.Write("ro.txt", "Read only.\r\n");
    ASSERT_EQ(::chmod((dir.Path() + "/ro.txt").c_str(), 0444), 0);
    const ScriptedResult run =
        RunScripted({.Args = {"-w", "60", "ro.txt", "ro.out"}, .WorkingDir = dir.Path()}, "");
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 0) << run.Errors;
    EXPECT_EQ(dir.Read("ro.out"), "Read only.\r\n");
    EXPECT_EQ(dir.Read("ro.txt"), "Read only.\r\n");
}

// The letters the reflow of bytes drops are counted once the run is over: on standard
// error in a scripted run, and in a terminal once the shell has its screen back. None, no
// line.
TEST(CommandLine, DroppedLettersAreToldAfterTheRun) {
    constexpr std::string_view Told = "kelvo: 3 UTF-8 letters were dropped";
    ScratchDir dir;
    dir.Write("letters.txt", "Caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac.\r\n");
    dir.Write("plain.txt", "Plain text.\r\n");
    const ScriptedResult letters =
        RunScripted({.Args = {"--ascii", "-w", "60", "letters.txt", "a.out"}, .WorkingDir = dir.Path()}, "");
    ASSERT_TRUE(letters.Status.has_value());
    EXPECT_EQ(letters.Status->Code, 0);
    EXPECT_EQ(dir.Read("a.out"), "Caf nave .\r\n");
    EXPECT_TRUE(letters.Errors.starts_with(Told)) << letters.Errors;
    const ScriptedResult plain =
        RunScripted({.Args = {"--ascii", "-w", "60", "plain.txt", "b.out"}, .WorkingDir = dir.Path()}, "");
    ASSERT_TRUE(plain.Status.has_value());
    EXPECT_EQ(plain.Errors, "");

    KelvoTerminal term({.Args = {"--ascii", "-w", "60", "letters.txt", "c.out"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(FinalPause));
    EXPECT_EQ(term.Output().find(Told), std::string::npos) << "not while the program has the screen";
    ASSERT_TRUE(EnterEndsTheProgram(term));
    EXPECT_NE(term.Output().find(Told), std::string::npos);
    EXPECT_FALSE(term.AltScreen());
}

}  // namespace
