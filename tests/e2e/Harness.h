#pragma once
// Runs the real kelvo binary in a pseudo-terminal and reads its screen back through
// libvterm, as a person at an xterm would see it.
//
//     ScratchDir dir;
//     dir.Write("notes.txt", "Some text.\r\n");
//     KelvoTerminal term({.WorkingDir = dir.Path()});
//     ASSERT_TRUE(term.WaitForText(5, 1, "Please enter Input file"));
//     term.Send("notes.txt");
//     term.Send(Key::Enter);
//     ASSERT_TRUE(term.WaitForScreenText("NOTES.OUT"));
//     ...
//     auto status = term.WaitForExit();
//     ASSERT_TRUE(status && status->Exited);
//     EXPECT_EQ(dir.Read("notes.out"), "...");
//
// Rows and columns are 1-based, row first. Every wait has a deadline and returns as soon
// as the screen shows what is asked for; the waits print the screen when they fail.
// A lone Esc is told from a sequence by 25 ms of silence, so Send holds back whatever
// follows a lone Esc until the program has taken the Esc. A step that expects nothing to
// change finds the screen as it wants it before the key is even read: it calls
// WaitForKeysTaken before it compares.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RepExpander.h"
#include "ScratchDir.h"

struct VTerm;
struct VTermScreen;

using namespace std::chrono_literals;

// Generous: the sanitizer build and a busy CI machine are slow; a wait that succeeds
// returns at once.
inline constexpr std::chrono::milliseconds DefaultWait = 15s;

struct KelvoRun {
    std::vector<std::string> Args;
    std::optional<std::string> Term = "xterm-256color";  // nullopt: TERM unset
    std::optional<std::string> Locale = "C.UTF-8";       // LC_ALL; nullopt: unset
    // More environment; a value of nullopt removes the variable. NO_COLOR, COLUMNS, LINES,
    // ESCDELAY, KELVO_OPTIONS and the LC_ and LANG variables are removed unless given here.
    std::vector<std::pair<std::string, std::optional<std::string>>> Env;
    int Rows = 25;
    int Columns = 80;
    std::string WorkingDir;  // empty: the test's own
    // Set in the child before exec: a file-size limit (RLIMIT_FSIZE, soft and hard), which
    // stands in for a disk that fills up, and signals whose disposition is SIG_IGN, as a
    // shell's nohup or trap '' leaves them.
    std::optional<unsigned long> FileSizeLimitBytes;
    std::vector<int> IgnoredSignals;
    // Bound to one processor, where the program starts no thread for its file transfers and
    // makes each one itself.
    bool OneProcessor = false;
    // Descriptors closed in the child before exec, as a shell's <&- or >&- leaves them.
    std::vector<int> ClosedDescriptors;
    // The user (and group of the same number) the program runs as; the test must be root.
    // Such a run takes its program from an OtherUserProgram.
    std::optional<uid_t> User;
    std::string Program;  // empty: the binary built with the tests
    // In a pseudo-terminal run, files (relative to WorkingDir) in place of the terminal on
    // standard input or output, as a shell's < and > put them; empty: the terminal.
    std::string StdinFrom;
    std::string StdoutTo;
    // Standard output a pipe whose reader has closed it, as a pager that quit leaves it.
    bool StdoutReaderGone = false;
    // Started as a job-control shell starts a command: in a process group of its own, made
    // the terminal's foreground group, with a parent in the session that waits for it. Only
    // then does the terminal's suspend key stop the program; otherwise its group is
    // orphaned (it runs in a session of its own) and the kernel drops such a stop.
    bool JobControl = false;
    // With JobControl: started as a shell's & starts it, its group in the background.
    bool InBackground = false;
};

struct CellInfo {
    char32_t Char = U' ';  // an erased cell reads as a blank
    std::string Utf8;
    int Foreground = -1;  // palette index 0..255; -1 the default colour, -2 an RGB colour
    int Background = -1;
    bool Bold = false;
    bool Reverse = false;
    bool Underline = false;
};

struct CursorInfo {
    int Row = 1;
    int Column = 1;
    bool Visible = true;
};

struct ExitStatus {
    bool Exited = false;  // ended by exit(); Code holds the status
    int Code = 0;
    int Signal = 0;  // ended by this signal
};

namespace Key {
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Esc = "\x1b";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view CtrlC = "\x03";
inline constexpr std::string_view CtrlZ = "\x1a";
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view PgUp = "\x1b[5~";
inline constexpr std::string_view PgDn = "\x1b[6~";
inline constexpr std::string_view Ins = "\x1b[2~";
inline constexpr std::string_view Del = "\x1b[3~";
inline constexpr std::string_view F1 = "\x1bOP";
inline constexpr std::string_view F2 = "\x1bOQ";
inline constexpr std::string_view F3 = "\x1bOR";
inline constexpr std::string_view F4 = "\x1bOS";
inline constexpr std::string_view F5 = "\x1b[15~";
inline constexpr std::string_view F10 = "\x1b[21~";
inline constexpr std::string_view CtrlLeft = "\x1b[1;5D";
inline constexpr std::string_view CtrlRight = "\x1b[1;5C";
}  // namespace Key

// A scripted run: standard input and output are pipes, so nothing is drawn, the keys are
// input's bytes, and the final screen comes back as text on standard output.
struct ScriptedResult {
    std::string Output;                // standard output: the final screen, one line a row
    std::string Errors;                // standard error
    std::optional<ExitStatus> Status;  // nullopt: still running at the deadline (then killed)
};
ScriptedResult RunScripted(const KelvoRun& run, std::string_view input,
                           std::chrono::milliseconds timeout = DefaultWait);

// The text in the LF-only form: every CR taken out.
inline std::string LfOnly(std::string_view text) {
    std::string lf;
    for (const char c : text) {
        if (c != '\r') lf += c;
    }
    return lf;
}

// The program copied where another user can run it, for runs as that user: the build's
// own binary may lie in a folder only its owner can enter (a home of mode 700). The copy
// lives in a scratch folder of mode 755 and goes with it.
class OtherUserProgram {
public:
    explicit OtherUserProgram(uid_t user);
    const std::string& Path() const { return Copy; }
    // Why the user cannot run the copy or enter workingDir, as a child of the test process
    // made that user finds it; empty when nothing is in the way. A temporary folder under a
    // folder that user cannot enter leaves no place to run from: such a test is skipped
    // with this reason, never failed.
    std::string CannotReach(const std::string& workingDir) const;

private:
    uid_t User;
    ScratchDir Home;
    std::string Copy;
};

class KelvoTerminal {
public:
    // Starts the binary at once; a failure to start fails the test that asked.
    explicit KelvoTerminal(KelvoRun run = {});
    ~KelvoTerminal();
    KelvoTerminal(const KelvoTerminal&) = delete;
    KelvoTerminal& operator=(const KelvoTerminal&) = delete;

    // Bytes as the terminal sends them for the keys typed.
    void Send(std::string_view bytes);
    // Waits until the program has read every byte sent and waits for its next key, with
    // everything it drew meanwhile read, or until it has ended.
    ::testing::AssertionResult WaitForKeysTaken(std::chrono::milliseconds timeout = DefaultWait);

    // Waits until ready() holds, reading the program's output meanwhile.
    ::testing::AssertionResult WaitFor(const std::function<bool()>& ready,
                                       std::chrono::milliseconds timeout = DefaultWait);
    ::testing::AssertionResult WaitForText(int row, int column, std::string_view text,
                                           std::chrono::milliseconds timeout = DefaultWait);
    // Anywhere on the screen.
    ::testing::AssertionResult WaitForScreenText(std::string_view text,
                                                 std::chrono::milliseconds timeout = DefaultWait);
    // Reads whatever output has arrived, without waiting.
    void Update();

    CellInfo Cell(int row, int column) const;
    // count cells from column as UTF-8.
    std::string Text(int row, int column, int count) const;
    // A whole row as UTF-8, trailing blanks cut.
    std::string RowText(int row) const;
    // Every row, numbered, for failure messages.
    std::string ScreenText() const;
    CursorInfo Cursor() const;
    bool AltScreen() const { return AltScreenOn; }
    // Whether the program ever switched to the alternate screen.
    bool AltScreenEverOn() const { return AltScreenSeen; }
    // The pty's line discipline as the shell wants it: canonical input with echo. False
    // while the program holds the terminal in raw mode.
    bool LineModes() const;
    // Every byte the program has written so far (a bell, say, leaves no mark on the screen).
    const std::string& Output() const { return Received; }
    int Rows() const { return RowCount; }
    int Columns() const { return ColumnCount; }

    // The window changes size: the pty (TIOCSWINSZ, which sends SIGWINCH) and the emulator.
    void Resize(int rows, int columns);
    // What a shell does with the terminal while the program is stopped: its own line modes
    // on the pty, and bytes of its own on the screen.
    void ShellTakesOver(std::string_view shellOutput);
    // To the program itself, also in a job-control run.
    void Signal(int signalNumber);
    // In a job-control run, what the shell's fg does: the terminal back to the program's
    // group, then SIGCONT. Until then the stopped program's group is in the background.
    void Foreground();
    // The terminal goes away, as a closed window or a killed session takes it: its other
    // side is closed, so the program's reads give end of file or EIO and its writes EIO. The
    // kernel sends SIGHUP to the session's leader alone: in a job-control run, the job
    // parent, which keeps it to itself, so the program learns it from its reads only.
    void HangUp();
    pid_t Pid() const { return Program; }
    // Waits until the program is stopped (state T in /proc), and in a job-control run until
    // the shell has taken the terminal, reading its output meanwhile.
    ::testing::AssertionResult WaitUntilStopped(std::chrono::milliseconds timeout = DefaultWait);
    // Waits for the program to end, reading its output to the end; nullopt on timeout.
    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = DefaultWait);

private:
    // Reads output for at most timeoutMs; returns false when the program's side closed.
    bool Pump(int timeoutMs);
    bool Reap(int options);
    static int OnTermProp(int prop, void* value, void* user);

    VTerm* Vt = nullptr;
    VTermScreen* Screen = nullptr;
    int Master = -1;
    int ExitFd = -1;  // pidfd of the child where the kernel has them
    pid_t Child = -1;
    pid_t Program = -1;  // the child itself, or in a job-control run the child's child
    int RowCount = 25;
    int ColumnCount = 80;
    bool AltScreenOn = false;
    bool AltScreenSeen = false;
    bool CursorVisible = true;
    bool OutputClosed = false;
    bool EscHeld = false;  // the last bytes sent ended in an Esc
    std::optional<ExitStatus> Status;
    std::string Received;
    RepExpander Rep;
};

inline constexpr std::string_view FinalPause = "Press Enter to go on.";

// The final pause is shown, and Enter then ends the program with exit code 0.
::testing::AssertionResult EndsAtPause(KelvoTerminal& term);
// Enter (at the final pause) ends the program with exitCode.
::testing::AssertionResult EnterEndsTheProgram(KelvoTerminal& term, int exitCode = 0);
