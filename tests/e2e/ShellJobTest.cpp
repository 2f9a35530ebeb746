// Ctrl-Z and fg where the program is not the job's only process: an interactive shell on
// the terminal runs it under a parent of its own (a script, an editor's shell escape, make),
// so the shell sees the job stop as soon as the parent stops and takes the terminal back
// while the program may still be giving it back. The program must stop only once the
// terminal is the shell's, and fg must bring its screen back every time.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "Cases.h"
#include "Harness.h"

namespace {

// The shell's prompt; a row is read with its trailing blank cut.
constexpr std::string_view Prompt = "job-shell$";
constexpr std::string_view Question = "Press Y or y to change these figures";
constexpr int Rounds = 20;

struct ProcessStat {
    char State = '?';
    pid_t Group = -1;
    pid_t TerminalGroup = -1;  // the foreground group of its terminal
};

// What /proc/PID/stat says; State '?' when the process is gone.
ProcessStat StatOf(pid_t pid) {
    ProcessStat stat;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return stat;
    char text[512];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return stat;
    text[got] = '\0';
    // The name in parentheses may hold anything; the fields follow the last ')'.
    const char* close = std::strrchr(text, ')');
    int parent = 0, group = 0, session = 0, terminal = 0, terminalGroup = 0;
    char state = '?';
    if (close == nullptr || std::sscanf(close + 1, " %c %d %d %d %d %d", &state, &parent, &group, &session,
                                        &terminal, &terminalGroup) != 6) {
        return stat;
    }
    stat.State = state;
    stat.Group = group;
    stat.TerminalGroup = terminalGroup;
    return stat;
}

// The state letters of every process in the group, in no particular order.
std::string StatesOfGroup(pid_t group) {
    std::string states;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return states;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const ProcessStat stat = StatOf(static_cast<pid_t>(pid));
        if (stat.Group == group && stat.State != '?') states += stat.State;
    }
    ::closedir(proc);
    return states;
}

bool ScreenHas(const KelvoTerminal& term, std::string_view text) {
    for (int row = 1; row <= term.Rows(); ++row) {
        if (term.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct JobCase {
    const char* Name;
    bool Parent;  // under bash -c, which shares the job; else started from the prompt itself
    bool Preview;
    friend void PrintTo(const JobCase& c, std::ostream* out) { *out << c.Name; }
};

// An interactive shell on the terminal, with job control, and the program started from its
// prompt. Whatever a failed step leaves, the job, stopped or not, goes with the test.
class ShellJob {
public:
    ShellJob(const ScratchDir& dir, const JobCase& c)
        : Term({.Args = {"--norc", "--noprofile", "-i"},
                .Env = {{"PS1", std::string(Prompt) + " "},
                        {"PROMPT_COMMAND", std::nullopt},
                        {"HISTFILE", "/dev/null"},
                        {"INPUTRC", "/dev/null"},
                        {"KELVO", std::string(KELVO_BINARY)}},
                .WorkingDir = dir.Path(),
                .Program = Shell}),
          Processes(c.Parent ? 2 : 1) {
        const std::string run =
            std::string("\"$KELVO\" -y ") + (c.Preview ? "--preview " : "") + "in.txt out.txt";
        // The parent has a command left after the program, so it stays instead of making way.
        Command = c.Parent ? "bash -c '" + run + "; exit $?'" : run;
    }
    ~ShellJob() {
        if (Job > 0) ::kill(-Job, SIGKILL);
    }

    // The shell's background jobs report a change at once (set -b), then the program runs.
    ::testing::AssertionResult Start() {
        if (auto ready = Term.WaitForScreenText(Prompt); !ready) return ready;
        Term.Send("set -b\r" + Command + "\r");
        if (auto shown = Term.WaitForScreenText(Question); !shown) return shown;
        Job = StatOf(Term.Pid()).TerminalGroup;
        if (Job <= 0 || Job == Term.Pid())
            return ::testing::AssertionFailure() << "the job does not hold the terminal";
        return ::testing::AssertionSuccess();
    }
    bool ShellHasTerminal() const { return StatOf(Term.Pid()).TerminalGroup == Term.Pid(); }
    bool Stopped() const { return ShellHasTerminal() && Count('T') == Processes; }
    bool Running() const { return Count('T') == 0 && Count('\0') == Processes; }
    // Ctrl-Z: every process of the job stopped, the terminal the shell's, its screen back.
    ::testing::AssertionResult Suspend() {
        Term.Send(Key::CtrlZ);
        if (auto stopped = Term.WaitFor([&] { return Stopped(); }); !stopped) return stopped << States();
        Term.Update();
        // The program stops only once the terminal is given back. Its line modes are the
        // shell's own by now (a line editor's), so only the screen tells.
        if (Term.AltScreen()) return ::testing::AssertionFailure() << "stopped on its own screen";
        return ::testing::AssertionSuccess();
    }
    // fg: the program's screen drawn again, and the job running in front.
    ::testing::AssertionResult Fg() {
        const std::size_t sentBefore = Term.Output().size();
        Term.Send("fg\r");
        return Term.WaitFor([&] {
            return Term.Output().size() > sentBefore && Term.AltScreen() && ScreenHas(Term, Question) &&
                   !ShellHasTerminal() && Running();
        }) << States();
    }
    // Enter runs the file through; Enter at the final pause ends the program with 0.
    ::testing::AssertionResult Finish() {
        Term.Send(Key::Enter);
        if (auto paused = Term.WaitForScreenText(FinalPause); !paused) return paused;
        Term.Send(Key::Enter);
        if (auto prompt =
                Term.WaitFor([&] { return !Term.AltScreen() && Term.RowText(Term.Cursor().Row) == Prompt; });
            !prompt) {
            return prompt;
        }
        Job = -1;
        Term.Send("echo \"kelvo ended with $?\"; exit\r");
        if (auto ended = Term.WaitForScreenText("kelvo ended with 0"); !ended) return ended;
        if (!Term.WaitForExit()) return ::testing::AssertionFailure() << "the shell did not end";
        return ::testing::AssertionSuccess();
    }

    static constexpr const char* Shell = "/bin/bash";
    KelvoTerminal Term;

private:
    // How many processes of the job are in state; '\0': how many there are.
    std::size_t Count(char state) const {
        const std::string states = StatesOfGroup(Job);
        return state == '\0' ? states.size()
                             : static_cast<std::size_t>(std::count(states.begin(), states.end(), state));
    }
    std::string States() const { return "job states \"" + StatesOfGroup(Job) + "\""; }

    std::size_t Processes;
    std::string Command;
    pid_t Job = -1;
};

constexpr JobCase Cases[] = {
    {"UnderAParent", true, false},
    {"UnderAParentWithPreview", true, true},
    {"Alone", false, false},
    {"AloneWithPreview", false, true},
};

class SuspendInAShellJob : public ::testing::TestWithParam<JobCase> {
protected:
    void SetUp() override {
        if (::access(ShellJob::Shell, X_OK) != 0)
            GTEST_SKIP() << "no " << ShellJob::Shell << " to drive the job";
        Dir.Write("in.txt", "Some text to keep, long enough to be set on a line of its own.\r\n");
    }
    ScratchDir Dir;
};

// Ctrl-Z right after the screen is drawn, then fg, again and again: whoever takes the
// terminal first, the program gives it back whole, stops, and comes back.
TEST_P(SuspendInAShellJob, FgBringsTheScreenBackEveryTime) {
    ShellJob job(Dir, GetParam());
    ASSERT_TRUE(job.Start());
    for (int round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(job.Suspend());
        ASSERT_TRUE(job.Fg());
    }
    ASSERT_TRUE(job.Finish());
    EXPECT_TRUE(Dir.Exists("out.txt"));
}

// bg after Ctrl-Z: the terminal stays the shell's, untouched, until fg. Alone the program
// stops again on it, as the shell then reports; under a parent, whose job the shell goes on
// seeing as running, it waits running, since a stop there would outlast fg.
TEST_P(SuspendInAShellJob, BgLeavesTheTerminalToTheShellUntilFg) {
    const JobCase c = GetParam();
    ShellJob job(Dir, c);
    ASSERT_TRUE(job.Start());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(job.Suspend());
        const std::size_t reports = Occurrences(job.Term.Output(), "Stopped");
        job.Term.Send("bg\r");
        if (c.Parent) {
            ASSERT_TRUE(job.Term.WaitFor([&] { return job.ShellHasTerminal() && job.Running(); }));
        } else {
            ASSERT_TRUE(job.Term.WaitFor(
                [&] { return Occurrences(job.Term.Output(), "Stopped") > reports && job.Stopped(); }));
        }
        job.Term.Update();
        EXPECT_FALSE(job.Term.AltScreen());
        ASSERT_TRUE(job.Fg());
    }
    ASSERT_TRUE(job.Finish());
}

INSTANTIATE_TEST_SUITE_P(SuspendInAShellJob, SuspendInAShellJob, ::testing::ValuesIn(Cases), CaseName());

}  // namespace
