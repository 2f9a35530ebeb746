// The output takes its name only when the run closes it, and the process always leaves the
// files and the terminal as they should be: with descriptors closed at start, with every
// signal that ends it, and after a stop.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Cases.h"
#include "Harness.h"

namespace {

constexpr std::string_view SettingsQuestion = "Press Y or y to change these figures";
constexpr std::string_view Input = "Some text to keep.\r\n";
constexpr std::string_view OldOutput = "An earlier output.\r\n";

mode_t ModeOf(const ScratchDir& dir, const std::string& name) {
    struct stat info {};
    return ::stat(dir.Host(name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs that end before anything is processed leave every file as it was.
struct UntouchedCase {
    const char* Name;
    std::vector<int> Closed;  // descriptors closed at start
    std::string InputName;
    std::string InputText;
    std::string OutputName;
    bool OutputExists;
    friend void PrintTo(const UntouchedCase& c, std::ostream* out) { *out << c.Name; }
};

class Untouched : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(Untouched, LeavesTheInputAndReplacesNothing) {
    const UntouchedCase& c = GetParam();
    ScratchDir dir;
    dir.Write(c.InputName, c.InputText);
    if (c.OutputExists) dir.Write(c.OutputName, OldOutput);
    const std::vector<std::string> before = dir.Names();
    const ScriptedResult result = RunScripted(
        {.Args = {c.InputName, c.OutputName}, .WorkingDir = dir.Path(), .ClosedDescriptors = c.Closed}, "");
    ASSERT_TRUE(result.Status.has_value());
    // The keys ran out before any output: no success, though nothing was lost.
    EXPECT_TRUE(result.Status->Exited && result.Status->Code == 1) << result.Errors;
    EXPECT_EQ(dir.Read(c.InputName), c.InputText);
    EXPECT_EQ(dir.Names(), before);
    if (c.OutputExists) {
        EXPECT_EQ(dir.Read(c.OutputName), OldOutput);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Start, Untouched,
    ::testing::Values(
        // The script ran out at the settings question: Esc.
        UntouchedCase{"NoKeys", {}, "notes.txt", std::string(Input), "q.out", false},
        // The input must not become descriptor 1, where the final screen goes.
        UntouchedCase{"StdoutClosed", {STDOUT_FILENO}, "in.txt", std::string(Input), "new.res", false},
        // Nor descriptor 0, where the keys come from: its "y" would answer the question.
        UntouchedCase{"StdinClosed", {STDIN_FILENO}, "yin.txt", "y" + std::string(Input), "keep.res", true},
        UntouchedCase{"StderrClosed", {STDERR_FILENO}, "notes.txt", std::string(Input), "notes.out", true}),
    CaseName());

// A complete run: the target is replaced in one step and keeps its permission bits; a link
// as the output name replaces the file it points to.
TEST(OutputCommit, CompleteRunReplacesTheTargetKeepingItsMode) {
    struct Case {
        std::string OutputName;
        std::string Replaced;  // the file that gets the new content
    };
    for (const Case& c : {Case{"notes.out", "notes.out"}, Case{"link.out", "real.out"}}) {
        SCOPED_TRACE(c.OutputName);
        ScratchDir dir;
        dir.Write("notes.txt", Input);
        dir.Write(c.Replaced, OldOutput);
        ASSERT_EQ(::chmod(dir.Host(c.Replaced).c_str(), 0640), 0);
        if (c.OutputName != c.Replaced) {
            ASSERT_EQ(::symlink(c.Replaced.c_str(), dir.Host(c.OutputName).c_str()), 0);
        }
        const std::vector<std::string> before = dir.Names();
        // y replaces, n keeps the figures, Enter ends the final pause.
        const ScriptedResult result =
            RunScripted({.Args = {"notes.txt", c.OutputName}, .WorkingDir = dir.Path()}, "yn\r");
        ASSERT_TRUE(result.Status.has_value());
        EXPECT_TRUE(result.Status->Exited && result.Status->Code == 0) << result.Output;
        EXPECT_EQ(dir.Read(c.Replaced), Input);
        EXPECT_EQ(ModeOf(dir, c.Replaced), 0640u);
        EXPECT_EQ(dir.Names(), before) << "no temporary file, the link still a link";
    }
}

// Where no temporary file can take the output's name, the output is written in place: in a
// folder where nothing new can be made, and in a shared folder (the sticky bit) where
// another user owns it, so that the rename would be refused. A complete run replaces its
// content; Y, then the script running out at the settings question, keeps it.
TEST(OutputCommit, WithoutARenameTheOutputIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program as another user, which needs root";
    constexpr uid_t Nobody = 65534;
    const OtherUserProgram program(Nobody);
    struct Case {
        const char* Name;
        mode_t FolderMode;
        std::string Keys;
        std::string_view After;
    };
    for (const Case& c :
         {Case{"read-only folder", 0555, "yn\r", Input}, Case{"read-only folder, quit", 0555, "y", OldOutput},
          Case{"shared folder", 01777, "yn\r", Input}, Case{"shared folder, quit", 01777, "y", OldOutput}}) {
        SCOPED_TRACE(c.Name);
        ScratchDir dir;
        dir.Write("notes.txt", Input);
        dir.Write("notes.out", OldOutput);
        // Root owns all three; the user may write both files, and the folder's mode is the
        // case's.
        for (const char* name : {"notes.txt", "notes.out"}) {
            ASSERT_EQ(::chmod(dir.Host(name).c_str(), 0666), 0);
        }
        ASSERT_EQ(::chmod(dir.Path().c_str(), c.FolderMode), 0);
        struct stat before {};
        ASSERT_EQ(::stat((dir.Path() + "/notes.out").c_str(), &before), 0);
        if (const std::string why = program.CannotReach(dir.Path()); !why.empty()) GTEST_SKIP() << why;

        const ScriptedResult result = RunScripted(
            {.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .User = Nobody, .Program = program.Path()},
            c.Keys);
        ASSERT_TRUE(result.Status.has_value());
        // A script that runs out before the output is complete is no success.
        const int expected = c.After == Input ? 0 : 1;
        EXPECT_TRUE(result.Status->Exited && result.Status->Code == expected) << result.Errors;
        EXPECT_EQ(dir.Read("notes.out"), c.After);
        struct stat after {};
        ASSERT_EQ(::stat((dir.Path() + "/notes.out").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"notes.out", "notes.txt"}));
    }
}

// A rename refused at the close (a folder has taken the output's name during the run) is
// reported there as a DOS error, the exit status says the output is missing, and the
// written output is kept under its temporary name.
TEST(OutputCommit, ARefusedRenameIsReportedAndTheOutputKept) {
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    dir.Write("notes.out/inside", "");
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForScreenText("DISK ERROR: Access denied"));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    ASSERT_TRUE(term.WaitForText(23, 1, FinalPause));
    ASSERT_TRUE(EnterEndsTheProgram(term, 1));
    const std::vector<std::string> names = dir.Names();
    ASSERT_EQ(names.size(), 3u) << ::testing::PrintToString(names);
    EXPECT_TRUE(names[0].starts_with(".notes.out.kelvo-")) << names[0];
    EXPECT_EQ(dir.Read(names[0]), Input);
    EXPECT_EQ(dir.Read("notes.out/inside"), "");
}

// Under the too-small notice the user cannot see the question a key would answer: a "y"
// typed there replaces nothing, and the question comes back as it was, still waiting.
TEST(OutputCommit, KeyUnderTheTooSmallNoticeAnswersNothing) {
    constexpr std::string_view ReplaceQuestion = "already exists. Press Y or y to replace it.";
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    dir.Write("notes.out", OldOutput);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(ReplaceQuestion));
    ASSERT_TRUE(term.WaitFor([&] { return term.Cursor().Visible; }));
    const std::string asked = term.ScreenText();
    const CursorInfo cursor = term.Cursor();

    term.Resize(20, 60);
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 60 x 20."));
    term.Send("y");
    ASSERT_TRUE(term.WaitForKeysTaken()) << "the y read while the notice is shown";
    term.Resize(25, 80);
    ASSERT_TRUE(term.WaitFor([&] {
        const CursorInfo now = term.Cursor();
        return term.ScreenText() == asked && now.Row == cursor.Row && now.Column == cursor.Column &&
               now.Visible;
    })) << term.ScreenText();

    // Esc now answers the question: the file is kept and the program quits.
    term.Send(Key::Esc);
    ASSERT_TRUE(term.WaitForScreenText(FinalPause));
    ASSERT_TRUE(EnterEndsTheProgram(term));
    EXPECT_EQ(dir.Read("notes.out"), OldOutput);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"notes.out", "notes.txt"}));
}

// Every signal whose default action ends the process gives the terminal back and ends it
// so, leaving no file behind.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, AtTheSettingsWindowGivesTheTerminalBack) {
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    term.Signal(GetParam());
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_FALSE(status->Exited);
    EXPECT_EQ(status->Signal, GetParam());
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.Cursor().Visible);
    EXPECT_TRUE(term.LineModes());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGUSR1, SIGXCPU, SIGXFSZ, SIGUSR2, SIGALRM, SIGPIPE, SIGTRAP,
                                           SIGSYS, SIGVTALRM, SIGPWR, SIGRTMIN),
                         [](const auto& testInfo) {
                             const char* name = sigabbrev_np(testInfo.param);
                             return std::string(name != nullptr ? name : "RTMIN");
                         });

// Waits until the child has stopped, leaving that news for no one else: the harness
// reaps the child when it ends.
bool WaitUntilStopped(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOWAIT) == 0 &&
           info.si_code == CLD_STOPPED;
}

// Stopped with SIGSTOP, the program cannot give the terminal back first; the shell takes it
// over meanwhile. SIGCONT puts the program's modes and screen back, and its keys work.
TEST(OutputCommit, StopThenContinueRedrawsAndTakesKeys) {
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    term.Signal(SIGSTOP);
    ASSERT_TRUE(WaitUntilStopped(term.Pid()));
    term.ShellTakesOver("\x1b[H\x1b[2J[1]+  Stopped    kelvo notes.txt\r\n$ fg\r\n");
    ASSERT_TRUE(term.LineModes());
    ASSERT_TRUE(term.WaitForText(1, 1, "[1]+  Stopped"));
    term.Signal(SIGCONT);
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    ASSERT_TRUE(term.WaitForText(1, 1, "********"));
    ASSERT_TRUE(term.WaitFor([&] { return !term.LineModes(); }));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    ASSERT_TRUE(EndsAtPause(term));
    EXPECT_EQ(dir.Read("notes.out"), "Some text to keep.\r\n");
}

// Ctrl-Z at a key wait. Under a job-control shell the program gives the terminal back
// (the shell's screen and line modes, the cursor shown) and stops; after SIGCONT it draws
// the same screen and takes keys. With no job control the kernel drops the stop, and the
// program carries on at the same question, its screen intact. Never a key either way.
class SuspendKey : public ::testing::TestWithParam<bool> {};

TEST_P(SuspendKey, StopsAndComesBackToTheSameScreen) {
    const bool jobControl = GetParam();
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .JobControl = jobControl});
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    ASSERT_TRUE(term.WaitForKeysTaken());
    const std::string before = term.ScreenText();
    term.Send(Key::CtrlZ);
    if (jobControl) {
        ASSERT_TRUE(term.WaitUntilStopped());
        term.Update();
        EXPECT_FALSE(term.AltScreen());
        EXPECT_TRUE(term.Cursor().Visible);
        EXPECT_TRUE(term.LineModes());
        term.ShellTakesOver("[1]+  Stopped    kelvo notes.txt\r\n$ fg\r\n");
        term.Foreground();
    }
    ASSERT_TRUE(term.WaitForKeysTaken());
    EXPECT_EQ(term.ScreenText(), before);
    EXPECT_FALSE(term.LineModes());
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    ASSERT_TRUE(EndsAtPause(term));
    EXPECT_EQ(dir.Read("notes.out"), "Some text to keep.\r\n");
}

// The shell's kill of a stopped job: the signal, then SIGCONT, to a job still in the
// background. The program ends by that signal with no temporary file left and the old
// output kept; the terminal, the shell's since the stop, is not touched again, which from
// the background would only have stopped the program once more.
TEST(OutputCommit, SignalWhileStoppedEndsInTheBackground) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        ScratchDir dir;
        dir.Write("notes.txt", Input);
        dir.Write("notes.out", OldOutput);
        const std::vector<std::string> before = dir.Names();
        KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .JobControl = true});
        ASSERT_TRUE(term.WaitForScreenText("already exists"));
        term.Send("y");
        ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
        ASSERT_TRUE(term.WaitForKeysTaken());
        term.Send(Key::CtrlZ);
        ASSERT_TRUE(term.WaitUntilStopped());
        term.Signal(signalNumber);
        term.Signal(SIGCONT);
        const std::optional<ExitStatus> status = term.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "signal " << signalNumber;
        EXPECT_EQ(status->Signal, signalNumber);
        EXPECT_FALSE(term.AltScreen());
        EXPECT_TRUE(term.LineModes());
        EXPECT_EQ(dir.Names(), before);
        EXPECT_EQ(dir.Read("notes.out"), OldOutput);
    }
}

// Started with a shell's &: the program waits stopped, the terminal untouched, until fg
// brings it to the foreground; a kill meanwhile ends it by that signal, at once.
TEST(OutputCommit, StartedInTheBackgroundWaitsForFgOrEnds) {
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    for (const bool killed : {true, false}) {
        KelvoTerminal term(
            {.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .JobControl = true, .InBackground = true});
        ASSERT_TRUE(term.WaitUntilStopped());
        term.Update();
        EXPECT_FALSE(term.AltScreen());
        EXPECT_TRUE(term.LineModes());
        if (killed) {
            term.Signal(SIGTERM);
            term.Signal(SIGCONT);
            const std::optional<ExitStatus> status = term.WaitForExit();
            ASSERT_TRUE(status.has_value());
            EXPECT_EQ(status->Signal, SIGTERM);
            EXPECT_TRUE(term.LineModes());
        } else {
            term.Foreground();
            ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
            term.Send(Key::Esc);
            ASSERT_TRUE(EndsAtPause(term));
        }
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(JobControl, SuspendKey, ::testing::Bool(),
                         [](const auto& testInfo) { return testInfo.param ? "Shell" : "NoJobControl"; });

}  // namespace
