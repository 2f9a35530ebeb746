#include "platform/host/Host.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Cp437.h"
#include "platform/host/EndOfRunNotes.h"
#include "platform/host/FdByteSource.h"
#include "platform/host/Options.h"
#include "platform/host/ScreenDump.h"
#include "platform/host/Signals.h"
#include "platform/host/TerminalInput.h"
#include "platform/host/TerminalRenderer.h"
#include "platform/host/TerminalSession.h"
#include "platform/machine/Machine.h"
#include "platform/services/RunOutputs.h"

namespace {

// The host's own state, the process's rather than a run's: HostMain runs once a process.
struct HostRun {
    // The final screen of a scripted run is written once; the errno of the write, flush or
    // close that failed, 0 when none did.
    bool ScreenDumpDone = false;
    int ScreenDumpError = 0;
    // The final screen's way out when standard output was handed to the terminal for the
    // run; -1: it was not.
    int RedirectedOut = -1;
    // Descriptors 0, 1 and 2 that whoever started the program had closed, each opened on
    // /dev/null since.
    std::array<bool, 3> ClosedAtStart{};
    // What shows the screen of a run at the terminal, drawn again after a stop.
    TerminalRenderer* Shown = nullptr;
};

HostRun Host;

// A file system that writes back late (NFS) reports a failed write at the close. The
// close of a copy asks it the same, and standard output stays open for what may follow.
bool StandardOutputCloses() {
    const int copy = dup(STDOUT_FILENO);
    return copy < 0 || close(copy) == 0;
}

// A scripted run leaves what the display would have shown on standard output, so that a
// script (or a test) can read the outcome. Once only: at the end of the program, or at
// exit() when the program ends from deep inside (DumpAtExit).
void DumpFinalScreen() {
    if (Host.ScreenDumpDone) return;
    Host.ScreenDumpDone = true;
    // No machine: the terminal could not be used before one was built, or the machine has
    // gone at exit. The display showed nothing, and a blank screen says so.
    const std::string text =
        MachineInstalled() ? ScreenDumpText(TheMachine().Video) : ScreenDumpText(VideoMemory());
    std::clearerr(stdout);
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                         std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (!written || !StandardOutputCloses()) Host.ScreenDumpError = errno != 0 ? errno : EIO;
}

// A final screen that standard output did not take leaves the script without the outcome,
// so the run is no success: one line on standard error, and status 1. A pipe whose reader
// has gone raised SIGPIPE on the write, and the program ends by it first, as any program
// writing to such a pipe does; where SIGPIPE was ignored, the write failed with EPIPE.
int AfterFinalScreen(int code) {
    ServicePendingSignal();
    if (Host.ScreenDumpError == 0) return code;
    std::fprintf(stderr, "kelvo: the final screen could not be written to standard output: %s\n",
                 std::strerror(Host.ScreenDumpError));
    return code == 0 ? 1 : code;
}

void DumpToRedirectedOut() {
    if (Host.RedirectedOut < 0) return;
    std::fflush(stdout);
    dup2(Host.RedirectedOut, STDOUT_FILENO);
    close(Host.RedirectedOut);
    Host.RedirectedOut = -1;
    DumpFinalScreen();
}

// The program ended from deep inside, by exit(): the status is chosen already, and a final
// screen standard output did not take still makes it a failure.
void DumpAtExit() {
    if (Host.ScreenDumpDone) return;
    DumpToRedirectedOut();
    DumpFinalScreen();
    if (Host.ScreenDumpError != 0) _exit(AfterFinalScreen(1));
}

// With nobody at the screen, an alert's message is also a line on standard error, so that
// a script sees what went wrong.
void AlertToStandardError(std::string_view message) {
    std::string line = "kelvo: ";
    AppendCp437AsUtf8(message, line);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// With SIGPIPE ignored, a write to a pipe whose reader has gone fails with EPIPE instead of
// ending the program. Nothing written from here on is read either: the run ends, with
// words that say why, where the disk's alert would blame a full disk.
void EndForGoneReader() { EndRunNow(1, "kelvo: -: the reader of standard output went away"); }

// The machine of the run: its options are the value read from the command line, whole.
MachineConfig BaseConfig(const OptionsReading& reading) {
    MachineConfig config;
    config.Params = reading.Params;
    config.Options = reading.Options;
    config.HostRoot = "/";
    // A signal that asks the program to end is served wherever DOS would look for a break.
    config.Break = BreakCheck(ServicePendingSignal, EndForGoneReader);
    // A working directory deeper than a host path holds, or one removed since the shell
    // entered it, has no name: it is still where the user's relative names lead, never
    // the root.
    char cwd[4096];
    config.HostCurrentDir = getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string(".");
    return config;
}

// Descriptors 0, 1 and 2 closed by whoever started the program are opened on /dev/null,
// so that no file of the run can take their place: the input opened as descriptor 1 would
// receive the final screen. A closed standard input so reads as ended.
bool OccupyStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        Host.ClosedAtStart[static_cast<std::size_t>(fd)] = true;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) return false;
    }
    return true;
}

// A filter run whose text is to come from a closed standard input, or go to a closed
// standard output, has nothing to read or nowhere to write: it would read nothing or throw
// the text away and report success.
bool StreamClosed(const std::vector<std::string>& params) {
    const bool fromInput = !params.empty() && params[0] == "-";
    const bool toOutput = params.size() >= 2 ? params[1] == "-" : fromInput;
    const char* closed = fromInput && Host.ClosedAtStart[STDIN_FILENO]   ? "standard input"
                         : toOutput && Host.ClosedAtStart[STDOUT_FILENO] ? "standard output"
                                                                         : nullptr;
    if (closed == nullptr) return false;
    std::fprintf(stderr, "kelvo: -: %s is closed\n", closed);
    return true;
}

// The program itself always ends with 0, as a DOS program that reports its errors on the
// screen does. A script still needs to know when the output is incomplete: the file layer
// notes when the program took a failed read, write or close, and the machine when the
// script's keys ran out before an output was complete. An Esc the user sent is a choice.
int ExitCode(int programCode) {
    const Machine& machine = TheMachine();
    return programCode == 0 && (machine.TransferFaultTaken || machine.KeysRanOutEarly()) ? 1 : programCode;
}

// Keys from a script: nothing is drawn, and the final screen goes to standard output,
// a terminal or not, so that the run is never silent.
int RunScripted(MachineConfig config, int (*program)()) {
    InstallTerminationHandlers();
    InstallCrashHandlers("", 0, -1, nullptr);
    config.Input = std::make_unique<FdByteSource>(STDIN_FILENO);
    config.Settings.AlertEcho = AlertToStandardError;
    // No one sees the screen of a script's run until its end, when the preview has gone.
    config.Options.Preview = false;
    InstallMachine(std::move(config));
    SetLastWords(ReportKeptOutputs);
    std::atexit(DumpAtExit);
    const int code = ExitCode(program());
    ReportEndOfRun();
    DumpFinalScreen();
    return AfterFinalScreen(code);
}

// A filter run: the text comes on standard input or goes to standard output, so nothing
// is drawn, no key is read and no final screen is printed. What went wrong is told on
// standard error alone.
int RunFilterOnStandardHandles(MachineConfig config, int (*filter)()) {
    InstallTerminationHandlers();
    InstallCrashHandlers("", 0, -1, nullptr);
    config.Settings.AlertEcho = AlertToStandardError;
    config.Settings.FilterRun = true;
    InstallMachine(std::move(config));
    SetLastWords(ReportKeptOutputs);
    const int code = ExitCode(filter());
    ReportEndOfRun();
    ServicePendingSignal();
    return code;
}

bool NamesAStream(const std::vector<std::string>& params) {
    return std::find(params.begin(), params.end(), "-") != params.end();
}

// Back from a stop: the screen is drawn again at once, also in the middle of a run that
// waits for no key.
void RedrawAfterStop() {
    if (TakeResizeRequest() && Host.Shown != nullptr) Host.Shown->Resize();
}

int RunInteractive(MachineConfig config, int (*program)()) {
    std::string message;
    if (!CheckTerminalType(std::getenv("TERM"), message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    // Before curses starts: curses installs handlers of its own only where none are set.
    InstallTerminationHandlers();
    InstallStopHandler(LeaveTerminalForStop, RedrawAfterStop);
    WaitUntilForeground(STDIN_FILENO);
    TerminalInfo info;
    if (!StartTerminal(info, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    SetTerminalRestore(RestoreTerminal);
    std::atexit(RestoreTerminal);

    // The adapter is chosen before the machine exists, so the equipment word reports it
    // and the program's own start-up takes the monochrome path.
    config.Monochrome = info.Monochrome;
    auto screen = std::make_unique<TerminalRenderer>(info);
    Host.Shown = screen.get();
    config.Input = std::make_unique<TerminalByteSource>(STDIN_FILENO, Host.Shown);
    config.Time = std::make_unique<TerminalClock>(Host.Shown);
    config.Screen = std::move(screen);
    Machine& machine = InstallMachine(std::move(config));
    SetLastWords(ReportKeptOutputs);
    machine.Present();

    const int code = ExitCode(program());
    // A signal that came in while the program was finishing still ends it as that signal.
    ServicePendingSignal();
    TheMachine().Present();
    RestoreTerminal();
    ReportEndOfRun();
    return code;
}

// A person at the terminal whose output is redirected (a picker in a pipeline): the run
// takes place on the terminal itself, and the final screen goes to the redirection.
int RunOnTerminalDevice(MachineConfig config, int (*program)()) {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) return RunScripted(std::move(config), program);
    std::fflush(stdout);
    Host.RedirectedOut = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (Host.RedirectedOut < 0 || dup2(tty, STDOUT_FILENO) < 0) {
        close(tty);
        if (Host.RedirectedOut >= 0) close(Host.RedirectedOut);
        Host.RedirectedOut = -1;
        return RunScripted(std::move(config), program);
    }
    close(tty);
    // Registered before the terminal's own restore, so it runs after it at exit().
    std::atexit(DumpAtExit);
    const int code = RunInteractive(std::move(config), program);
    DumpToRedirectedOut();
    return AfterFinalScreen(code);
}

}  // namespace

int HostMain(int argc, char** argv, int (*program)(), int (*filter)()) {
    if (!OccupyStandardDescriptors()) return 2;
    const char* own = std::getenv(OptionsVariable);
    OptionsReading reading = ParseOptions(argc, argv, own != nullptr ? own : "");
    if (reading.Then != OptionsReading::Action::Run) return AnswerWithoutRun(reading);
    // Text on standard input with no INPUT named is the input, as a filter takes it; keys
    // come from there only when asked for.
    if (reading.Params.empty() && !reading.Options.KeysFromInput && isatty(STDIN_FILENO) == 0) {
        reading.Params.emplace_back("-");
    }
    // Before any handler is installed: whatever ends the process leaves no file half made.
    SetUncommittedRemoval(DosRemoveUncommitted);
    MachineConfig config = BaseConfig(reading);
    if (NamesAStream(reading.Params)) {
        if (StreamClosed(reading.Params)) return 1;
        return RunFilterOnStandardHandles(std::move(config), filter);
    }
    if (isatty(STDIN_FILENO) == 0) return RunScripted(std::move(config), program);
    if (isatty(STDOUT_FILENO) == 0) return RunOnTerminalDevice(std::move(config), program);
    return RunInteractive(std::move(config), program);
}
