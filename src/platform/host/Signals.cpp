#include "platform/host/Signals.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// What the handlers set, and nothing else: each a flag of its own, as only a
// volatile sig_atomic_t may be written from a handler.
volatile sig_atomic_t PendingSignal = 0;
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t ContinuePending = 0;
volatile sig_atomic_t StopPending = 0;

// What the service of the signals keeps between the calls that wait and serve.
struct SignalService {
    // The pending end stands for a signal that whoever started the program ignored: it
    // ends the program with that signal's status, never as the signal itself.
    bool EndByExit = false;
    // The terminal was given back for a stop and not taken again: it is the shell's.
    bool TerminalWithShell = false;
    // Written by every handler, so that a poll on its read end wakes; made once.
    int WakePipe[2] = {-1, -1};
};

// What the host hands in to be called where a signal is served; each null until set.
struct SignalHooks {
    void (*Restore)() = nullptr;
    void (*LastWords)() = nullptr;
    void (*RemoveFiles)() = nullptr;  // async-signal-safe: the crash handler calls it too
    void (*LeaveForStop)() = nullptr;
    void (*BackFromStop)() = nullptr;
};

// Everything the crash handler puts back, prepared while it is still safe to prepare it,
// and the stack it runs on: a stack overflow leaves none for it. A stack is aligned as the
// processor's own stacks are, whatever the members before it.
struct CrashReset {
    char Bytes[256] = {};
    std::size_t Length = 0;
    int Fd = -1;
    termios Modes{};
    bool HaveModes = false;
    alignas(std::max_align_t) char Stack[64 * 1024] = {};
};

SignalService Service;
SignalHooks Hooks;
CrashReset Crash;

// Every signal whose default action ends the process and that comes from outside: each
// must give the terminal back first. SIGXFSZ has a handler of its own (OnFileSizeSignal);
// SIGKILL cannot be caught. The real-time signals end it as well.
constexpr std::array TerminationSignals = {
    SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT,
};
// Signals the program's own fault raises: the handler cannot wait for a break check.
constexpr std::array CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Only async-signal-safe calls, as the hook given promises.
void RemoveUncommitted() {
    if (Hooks.RemoveFiles != nullptr) Hooks.RemoveFiles();
}

void Wake() {
    if (Service.WakePipe[1] >= 0) {
        const int savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(Service.WakePipe[1], &byte, 1);
        errno = savedErrno;
    }
}

void OnResize(int) {
    ResizePending = 1;
    Wake();
}

// After a stop the shell has had the terminal: its modes and its screen are the shell's.
// Drawn again as a resize is, with the modes put back first.
void OnContinue(int) {
    ContinuePending = 1;
    ResizePending = 1;
    Wake();
}

// Ctrl-Z or kill -TSTP: the stop is served where the program is between two steps, as a
// break is, so that the terminal goes back to the shell whole, never in the middle of an
// update of the screen.
void OnStop(int) {
    StopPending = 1;
    Wake();
}

// Raises the signal again with its default action, at once: the signal may be blocked
// where it came (a handler installed with SA_NODEFER still runs with others blocked by
// the faulting code). Only async-signal-safe calls.
void RaiseWithDefaultAction(int signalNumber) {
    ::signal(signalNumber, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signalNumber);
}

void OnCrash(int signalNumber) {
    RemoveUncommitted();
    // The modes go back even from the background, as every give-back does; the process
    // ends next, so the mask is not put back.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
    if (Crash.Fd >= 0 && Crash.Length > 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(Crash.Fd, Crash.Bytes, Crash.Length);
    }
    if (Crash.HaveModes && Crash.Fd >= 0) ::tcsetattr(Crash.Fd, TCSANOW, &Crash.Modes);
    RaiseWithDefaultAction(signalNumber);
}

void OnTermination(int signalNumber) {
    // A second request while the first is still waiting to be served: the program is
    // stuck where no wait returns (a write to a terminal that stopped reading, which
    // curses retries), so the terminal is given back from here and the program ends now.
    if (PendingSignal != 0) OnCrash(signalNumber);
    PendingSignal = signalNumber;
    Wake();
}

// A write past the file-size limit makes the kernel send SIGXFSZ to the thread that wrote,
// as if the process had sent it to itself. The write comes back short all the same, and a
// full file is a write error, reported as a full disk is: that signal passes. Sent by
// another process (kill -XFSZ), it asks the program to end, as every ending signal does.
void OnFileSizeSignal(int signalNumber, siginfo_t* info, void*) {
    if (info->si_code == SI_USER && info->si_pid == ::getpid()) return;
    OnTermination(signalNumber);
}

void Handle(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // never SA_RESTART: a blocked read must come back with EINTR
    ::sigaction(signalNumber, &action, nullptr);
}

// Whoever started the program ignored the signal (nohup, trap ''): it stays ignored, the
// program itself never ignores one.
bool IgnoredAtStart(int signalNumber) {
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

}  // namespace

void InstallTerminationHandlers() {
    if (Service.WakePipe[0] < 0 && ::pipe(Service.WakePipe) == 0) {
        for (const int fd : Service.WakePipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    auto handleUnlessIgnored = [](int signalNumber) {
        if (!IgnoredAtStart(signalNumber)) Handle(signalNumber, OnTermination, 0);
    };
    for (const int signalNumber : TerminationSignals) handleUnlessIgnored(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        handleUnlessIgnored(signalNumber);
    }
    // Ignored at start, it stays so: the limit's signal and a kill's are both dropped.
    if (!IgnoredAtStart(SIGXFSZ)) {
        struct sigaction action {};
        action.sa_sigaction = OnFileSizeSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO;
        ::sigaction(SIGXFSZ, &action, nullptr);
    }
    Handle(SIGWINCH, OnResize, 0);
    Handle(SIGCONT, OnContinue, 0);
}

void InstallStopHandler(void (*leave)(), void (*back)()) {
    struct sigaction current {};
    ::sigaction(SIGTSTP, nullptr, &current);
    if (current.sa_handler == SIG_IGN) return;
    Hooks.LeaveForStop = leave;
    Hooks.BackFromStop = back;
    Handle(SIGTSTP, OnStop, 0);
}

SigttouBlocked::SigttouBlocked() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &Saved);
}

SigttouBlocked::~SigttouBlocked() { ::sigprocmask(SIG_SETMASK, &Saved, nullptr); }

void ServicePendingStop() {
    if (StopPending == 0) return;
    StopPending = 0;
    ContinuePending = 0;
    if (Hooks.LeaveForStop != nullptr) {
        const SigttouBlocked blocked;
        Hooks.LeaveForStop();
    }
    // Stopped here until SIGCONT. The kernel drops the stop at once where no shell could
    // continue the program (its process group is orphaned): it then simply goes on. A
    // SIGCONT that came while the terminal was being given back (the shell took it when a
    // parent in the job stopped, and fg followed at once) has already continued the job:
    // a stop now would wait for one that is not coming.
    if (ContinuePending == 0) RaiseWithDefaultAction(SIGTSTP);
    Handle(SIGTSTP, OnStop, 0);
    // Told to end while stopped (a shell's kill of a stopped job sends SIGCONT after the
    // signal, to a job it keeps in the background): the terminal stays the shell's. A
    // process in the background that touched it would only be stopped again, and never end.
    if (PendingSignal != 0) {
        Service.TerminalWithShell = true;
        return;
    }
    // Either way the terminal was the shell's for a while: modes and screen go back.
    ContinuePending = 1;
    ResizePending = 1;
    if (Hooks.BackFromStop != nullptr) Hooks.BackFromStop();
}

namespace {

// The shell watches its own child: with a parent in the same job (a script, make, an
// editor's shell escape), a stop of this process alone leaves the job running in the
// shell's eyes, and the shell's fg of a running job sends no SIGCONT.
bool ParentSharesJob() { return ::getpgid(::getppid()) == ::getpgrp(); }

// How often a wait in the background under such a parent looks whether fg has come.
constexpr int ForegroundLookMs = 200;

}  // namespace

void WaitUntilForeground(int terminalFd) {
    // Ignored or blocked, SIGTTOU lets a background process change the terminal anyway.
    struct sigaction current {};
    ::sigaction(SIGTTOU, nullptr, &current);
    sigset_t blocked;
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    if (current.sa_handler != SIG_DFL || sigismember(&blocked, SIGTTOU) == 1) return;
    for (;;) {
        const pid_t foreground = ::tcgetpgrp(terminalFd);
        if (foreground < 0 || foreground == ::getpgrp()) return;
        if (ParentSharesJob()) {
            // Stopped, the program would stay so after fg: it waits running instead, and
            // any signal (an end asked for) is served at once.
            pollfd wake{Service.WakePipe[0], POLLIN, 0};
            ::poll(&wake, 1, ForegroundLookMs);
            DrainSignalWakeFd();
            ServicePendingSignal();
            continue;
        }
        ContinuePending = 0;
        ::kill(::getpid(), SIGTTOU);
        ServicePendingSignal();
        // The kernel dropped the stop (no shell could continue the program): it goes on,
        // and the terminal answers it as it always did.
        if (ContinuePending == 0) return;
    }
}

bool TerminationPending() { return PendingSignal != 0; }

void RequestTermination(int signalNumber) {
    if (PendingSignal == 0) PendingSignal = signalNumber;
}

void RequestHangUp() {
    if (PendingSignal != 0) return;
    Service.EndByExit = IgnoredAtStart(SIGHUP);
    PendingSignal = SIGHUP;
}

bool TakeContinueRequest() {
    if (ContinuePending == 0) return false;
    ContinuePending = 0;
    return true;
}

bool TakeResizeRequest() {
    if (ResizePending == 0) return false;
    ResizePending = 0;
    return true;
}

int SignalWakeFd() { return Service.WakePipe[0]; }

void DrainSignalWakeFd() {
    if (Service.WakePipe[0] < 0) return;
    char bytes[64];
    while (::read(Service.WakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void SetTerminalRestore(void (*restore)()) { Hooks.Restore = restore; }

void SetLastWords(void (*words)()) { Hooks.LastWords = words; }

void SetUncommittedRemoval(void (*remove)()) { Hooks.RemoveFiles = remove; }

namespace {

// The end of every run that does not come back: the terminal given back unless the shell
// has it, the files not committed removed, the last words said.
void GiveBackBeforeTheEnd() {
    if (Hooks.Restore != nullptr && !Service.TerminalWithShell) Hooks.Restore();
    RemoveUncommitted();
    if (Hooks.LastWords != nullptr) Hooks.LastWords();
}

}  // namespace

void ServicePendingSignal() {
    ServicePendingStop();
    const int signalNumber = PendingSignal;
    if (signalNumber == 0) return;
    GiveBackBeforeTheEnd();
    if (!Service.EndByExit) RaiseWithDefaultAction(signalNumber);
    // The default action of each of these signals ends the process; where it is not raised,
    // or should it somehow not, end with the status a shell gives a process killed by it.
    ::_exit(128 + signalNumber);
}

void EndRunNow(int status, const char* line) {
    GiveBackBeforeTheEnd();
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    ::_exit(status);
}

bool InstallCrashHandlers(const char* resetBytes, std::size_t resetLength, int fd,
                          const termios* shellModes) {
    if (resetLength >= sizeof Crash.Bytes) return false;
    if (resetLength > 0) std::memcpy(Crash.Bytes, resetBytes, resetLength);
    Crash.Length = resetLength;
    Crash.Fd = fd;
    Crash.HaveModes = shellModes != nullptr;
    if (Crash.HaveModes) Crash.Modes = *shellModes;
    stack_t stack{};
    stack.ss_sp = Crash.Stack;
    stack.ss_size = sizeof Crash.Stack;
    const bool haveStack = ::sigaltstack(&stack, nullptr) == 0;
    for (const int signalNumber : CrashSignals) {
        Handle(signalNumber, OnCrash, SA_NODEFER | (haveStack ? SA_ONSTACK : 0));
    }
    return true;
}

void DisarmCrashReset() {
    Crash.Length = 0;
    Crash.HaveModes = false;
}
