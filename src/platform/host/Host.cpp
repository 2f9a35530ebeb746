#include "platform/host/Host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/host/FdByteSource.h"
#include "platform/host/ScreenDump.h"
#include "platform/host/Signals.h"
#include "platform/host/TerminalInput.h"
#include "platform/host/TerminalRenderer.h"
#include "platform/host/TerminalSession.h"
#include "platform/machine/Machine.h"

namespace {

bool ScreenDumpDone = false;

// A scripted run leaves what the display would have shown on standard output, so that a
// script (or a test) can read the outcome. Once only: at the end of the program, or at
// exit() when the program ends from deep inside.
void DumpFinalScreen() {
    if (ScreenDumpDone) return;
    ScreenDumpDone = true;
    const std::string text = ScreenDumpText(TheMachine().Video);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

MachineConfig BaseConfig(int argc, char** argv) {
    MachineConfig config;
    for (int i = 1; i < argc; ++i) config.Params.emplace_back(argv[i]);
    config.HostRoot = "/";
    // A signal that asks the program to end is served wherever DOS would look for a break.
    config.Break = BreakCheck(ServicePendingSignal);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) config.HostCurrentDir = cwd;
    return config;
}

// Descriptors 0, 1 and 2 closed by whoever started the program are opened on /dev/null,
// so that no file of the run can take their place: the input opened as descriptor 1 would
// receive the final screen. A closed standard input so reads as ended.
bool OccupyStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) return false;
    }
    return true;
}

// The program itself always ends with 0, as a DOS program that reports its errors on the
// screen does. A script still needs to know when the output is incomplete: the file layer
// notes when the program took a failed read, write or close.
int ExitCode(int programCode) {
    return programCode == 0 && TheMachine().TransferFaultTaken ? 1 : programCode;
}

int RunScripted(MachineConfig config, int (*program)()) {
    InstallTerminationHandlers();
    InstallCrashHandlers("", 0, -1, nullptr);
    config.Input = std::make_unique<FdByteSource>(STDIN_FILENO);
    ResetMachine(std::move(config));
    const bool dump = isatty(STDOUT_FILENO) == 0;
    if (dump) std::atexit(DumpFinalScreen);
    const int code = ExitCode(program());
    if (dump) DumpFinalScreen();
    ServicePendingSignal();
    return code;
}

int RunInteractive(MachineConfig config, int (*program)()) {
    std::string message;
    if (!CheckTerminalType(std::getenv("TERM"), message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    // Before curses starts: curses installs handlers of its own only where none are set.
    InstallTerminationHandlers();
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
    TerminalRenderer* shown = screen.get();
    config.Input = std::make_unique<TerminalByteSource>(STDIN_FILENO, shown);
    config.Time = std::make_unique<TerminalClock>(shown);
    config.Screen = std::move(screen);
    Machine& machine = ResetMachine(std::move(config));
    machine.Present();

    const int code = ExitCode(program());
    // A signal that came in while the program was finishing still ends it as that signal.
    ServicePendingSignal();
    TheMachine().Present();
    RestoreTerminal();
    return code;
}

}  // namespace

int HostMain(int argc, char** argv, int (*program)()) {
    if (!OccupyStandardDescriptors()) return 2;
    // A file-size limit must end a write as a full disk does (a short write, reported as
    // "Write error (disk full?)"), not kill the program with the terminal still taken.
    std::signal(SIGXFSZ, SIG_IGN);
    MachineConfig config = BaseConfig(argc, argv);
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) {
        return RunInteractive(std::move(config), program);
    }
    return RunScripted(std::move(config), program);
}
