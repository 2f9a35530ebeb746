#pragma once
// Signals that ask the program to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT and every other one
// whose default action ends the process) only set a flag; the machine services the flag
// where it waits or does I/O: the terminal is given back, the files not yet committed are
// removed, and the signal is raised again with its default action.

#include <termios.h>
#include <csignal>
#include <cstddef>

// Does not return when a signal is pending. A pending stop is served first.
void ServicePendingSignal();
// Ends the program at once as a signal would (the terminal given back, the files not
// committed removed, the last words said), then writes line (with its line end) on
// standard error and exits with status.
[[noreturn]] void EndRunNow(int status, const char* line);

// Ctrl-Z (SIGTSTP, from the terminal or from kill) stops the program where it waits or
// does I/O, as a break ends it there: leave gives the terminal back to the shell (its
// modes, the cursor shown, its screen), the process stops, and after SIGCONT back takes
// the terminal again and draws the screen. Where the kernel drops the stop (no job
// control), the program goes on at once the same way. Installed before curses starts, so
// that curses installs no stop handler of its own; a SIGTSTP ignored when the program
// started stays ignored.
void InstallStopHandler(void (*leave)(), void (*back)());
void ServicePendingStop();
// While one lives, SIGTTOU is held blocked, so that a change of the terminal's modes (or a
// write under tostop) goes through even where the terminal has another foreground job by
// then, instead of stopping the process in the middle of it. Held around every change made
// to give the terminal back or take it again: with a parent in the same job (a script,
// make, an editor's shell escape), the shell sees the job stop as soon as the parent
// stops, and takes the terminal while the program is still giving it back. Stopped there,
// the program would be continued by fg only to stop itself once more, and no one would be
// left to continue it.
class SigttouBlocked {
public:
    SigttouBlocked();
    ~SigttouBlocked();
    SigttouBlocked(const SigttouBlocked&) = delete;
    SigttouBlocked& operator=(const SigttouBlocked&) = delete;

private:
    sigset_t Saved;
};

// Started in the background (a shell's &), or continued there after a stop (its bg), the
// program stops itself until the shell makes it the terminal's foreground job, and ends
// meanwhile if told to. Left to curses' first change of the terminal's modes, it would be
// stopped there instead, and each SIGCONT of a shell's kill would find it stopped again at
// once, before any wait could serve the signal. Under a parent in the same job it waits
// without stopping, looking at the terminal a few times a second: the shell sees only the
// parent, and its fg would continue nothing.
void WaitUntilForeground(int terminalFd);

// Flag-only handlers, installed without SA_RESTART so that a blocked read or poll returns
// at once: for the signals that ask the program to end, for SIGWINCH and for SIGCONT. Installed before
// curses starts, so that curses keeps its hands off them. A signal that was ignored when
// the program started (SIGHUP under nohup) stays ignored. SIGXFSZ ends the program when
// another process sends it; the kernel's own, for a write past the file-size limit, is let
// pass, and the short write is reported as a full disk is.
void InstallTerminationHandlers();
// True when a signal that asks the program to end has arrived and not been serviced.
bool TerminationPending();
// Ctrl-C typed at a terminal in raw mode arrives as byte 3, not as SIGINT; the terminal
// input hands it on here so that it ends the program the same way.
void RequestTermination(int signalNumber);
// The terminal went away (a read gives end of file or EIO): the program ends as SIGHUP ends
// it, terminal given back and files not committed removed. Where SIGHUP was ignored when
// the program started (nohup) it is not raised, but no key can ever come either: the
// program exits with the status a hang-up gives, 129.
void RequestHangUp();
// True once for each burst of SIGWINCH: the terminal changed its size. SIGCONT counts as
// one too, since the screen must be drawn again after a stop.
bool TakeResizeRequest();
// True once after SIGCONT: the program was stopped, and the shell may have changed the
// terminal's modes and screen meanwhile.
bool TakeContinueRequest();
// Readable whenever one of the handled signals has arrived, so a poll on it and the key
// input does not miss a signal that lands just before the poll. Drain it with
// DrainSignalWakeFd. -1 before InstallTerminationHandlers.
int SignalWakeFd();
void DrainSignalWakeFd();

// What gives the terminal back, run by ServicePendingSignal before the signal is raised
// again. Null: nothing to give back.
void SetTerminalRestore(void (*restore)());
// What the user must still be told when a signal ends the run (where a finished output's
// bytes were kept), run by ServicePendingSignal once the terminal is given back. Null:
// nothing.
void SetLastWords(void (*words)());
// What removes the files not yet committed, run by ServicePendingSignal and the crash
// handlers just before the process ends; only async-signal-safe calls. Null: nothing.
void SetUncommittedRemoval(void (*remove)());

// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS): the handler
// can only call async-signal-safe functions, so the bytes that reset the terminal are
// prepared here (at most 255 bytes; longer strings are refused) and written to fd with
// write(2) (none when fd is -1); the terminal modes saved at start-up go back with
// tcsetattr; the files not yet committed are removed. Then the signal is raised
// again with its default action, so the process still ends (and dumps core) as a crash.
bool InstallCrashHandlers(const char* resetBytes, std::size_t resetLength, int fd, const termios* shellModes);
// The terminal has been given back: a later crash has nothing to reset.
void DisarmCrashReset();
