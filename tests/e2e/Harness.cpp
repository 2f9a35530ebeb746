#include "Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <optional>

#include "ChildProcess.h"
#include "platform/host/Cp437.h"

using namespace e2e;

namespace {

void WriteBack(const char* bytes, size_t length, void* user) {
    // The emulator's answers to the program's queries go back as the terminal's input.
    const int fd = *static_cast<int*>(user);
    while (length > 0) {
        const ssize_t put = ::write(fd, bytes, length);
        if (put <= 0) {
            if (put < 0 && errno == EINTR) continue;
            return;
        }
        bytes += put;
        length -= static_cast<size_t>(put);
    }
}

// Whether bytes sent to the program still wait unread in its terminal's input. The poll on
// the terminal's side first hands the line discipline what is still on its way there, so
// a byte just sent counts as unread, never as taken.
bool InputUnread(int master) {
    const int peer = ::ioctl(master, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (peer < 0) return true;
    pollfd fd{peer, POLLIN, 0};
    ::poll(&fd, 1, 0);
    int unread = 0;
    const bool counted = ::ioctl(peer, FIONREAD, &unread) == 0;
    ::close(peer);
    return !counted || unread > 0;
}

// Whether a signal waits to be taken by the process (and it does not block it); nothing
// when /proc does not say.
std::optional<bool> SignalOnItsWay(pid_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) return std::nullopt;
    unsigned long long pending = 0;
    unsigned long long blocked = 0;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long mask = 0;
        if (std::sscanf(line, "SigPnd: %llx", &mask) == 1 || std::sscanf(line, "ShdPnd: %llx", &mask) == 1) {
            pending |= mask;
            ++found;
        } else if (std::sscanf(line, "SigBlk: %llx", &mask) == 1) {
            blocked = mask;
            ++found;
        }
    }
    std::fclose(file);
    if (found != 3) return std::nullopt;
    return (pending & ~blocked) != 0;
}

// Whether the process is blocked in a wait for input that has no deadline: the wait for
// the next key, which the program enters only once the bytes it read before are handled
// and their screen drawn. Its other waits (the rest of an Esc sequence, a beep, a delay)
// have deadlines. Keys from a file or a pipe on standard input are waited for in a read
// of descriptor 0. A signal that is on its way (a key such as Ctrl-Z sends one) ends the
// wait: the wait the kernel still shows is the one the program is about to leave. Nothing
// when the kernel does not say.
std::optional<bool> WaitsWithoutDeadline(pid_t pid) {
    // Looked at first: once the signal is taken, the program has left that wait.
    const std::optional<bool> signalled = SignalOnItsWay(pid);
    if (!signalled) return std::nullopt;
    if (*signalled) return false;
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[256];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return std::nullopt;
    text[got] = '\0';
    // "running", or the call's number and its arguments in hex.
    long number = 0;
    unsigned long long args[3] = {};
    if (std::sscanf(text, "%ld %llx %llx %llx", &number, &args[0], &args[1], &args[2]) != 4) return false;
    if (number == SYS_read) return args[0] == 0;
#ifdef SYS_poll
    if (number == SYS_poll) return static_cast<int32_t>(args[2] & 0xFFFFFFFFu) < 0;
#endif
#ifdef SYS_ppoll
    if (number == SYS_ppoll) return args[2] == 0;
#endif
    return false;
}

// The pid that a job-control child reports; -1 when none comes.
pid_t ReadProgramPid(int (&report)[2]) {
    ::close(report[1]);
    pid_t pid = -1;
    pollfd fd{report[0], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(DefaultWait.count())) <= 0 ||
        ::read(report[0], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) {
        pid = -1;
    }
    ::close(report[0]);
    return pid;
}

// The state letter of /proc/PID/stat ('T' when stopped); '?' when the kernel does not say.
char ProcessState(pid_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return '?';
    char text[512];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return '?';
    text[got] = '\0';
    // The name in parentheses may hold anything, a ')' too; the state follows the last.
    const char* close = std::strrchr(text, ')');
    return close != nullptr && close[1] == ' ' ? close[2] : '?';
}

int ColourIndex(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;
}

}  // namespace

int KelvoTerminal::OnTermProp(int prop, void* value, void* user) {
    auto* self = static_cast<KelvoTerminal*>(user);
    const auto* v = static_cast<const VTermValue*>(value);
    if (prop == VTERM_PROP_ALTSCREEN) {
        self->AltScreenOn = v->boolean != 0;
        self->AltScreenSeen = self->AltScreenSeen || self->AltScreenOn;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->CursorVisible = v->boolean != 0;
    }
    return 1;
}

KelvoTerminal::KelvoTerminal(KelvoRun run) : RowCount(run.Rows), ColumnCount(run.Columns) {
    // libvterm keeps the pointer, so the table lives as long as the program.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks table{};
        table.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            return OnTermProp(static_cast<int>(prop), value, user);
        };
        return table;
    }();
    Vt = vterm_new(RowCount, ColumnCount);
    vterm_set_utf8(Vt, 1);
    Screen = vterm_obtain_screen(Vt);
    vterm_screen_set_callbacks(Screen, &callbacks, this);
    vterm_screen_enable_altscreen(Screen, 1);
    vterm_screen_reset(Screen, 1);
    vterm_output_set_callback(Vt, WriteBack, &Master);

    // Everything the child needs is built before the fork: after it, only exec.
    ChildCommand command(run);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(RowCount);
    size.ws_col = static_cast<unsigned short>(ColumnCount);
    int report[2] = {-1, -1};
    if (run.JobControl && ::pipe2(report, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        OutputClosed = true;
        return;
    }
    Child = ::forkpty(&Master, nullptr, nullptr, &size);
    if (Child == 0) {
        if (run.JobControl) ExecAsJob(command, run.WorkingDir, report[1]);
        ExecChild(command, run.WorkingDir);
    }
    if (Child < 0) {
        ADD_FAILURE() << "forkpty failed: " << std::strerror(errno);
        for (const int fd : report) {
            if (fd >= 0) ::close(fd);
        }
        OutputClosed = true;
        return;
    }
    Program = run.JobControl ? ReadProgramPid(report) : Child;
    if (Program < 0) ADD_FAILURE() << "the job's pid did not come";
    ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
    ::fcntl(Master, F_SETFD, FD_CLOEXEC);
#ifdef SYS_pidfd_open
    ExitFd = static_cast<int>(::syscall(SYS_pidfd_open, Child, 0));
#endif
}

KelvoTerminal::~KelvoTerminal() {
    if (Child > 0 && !Status) {
        if (Program > 0 && Program != Child) ::kill(Program, SIGKILL);
        ::kill(Child, SIGKILL);
        int status = 0;
        while (::waitpid(Child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (ExitFd >= 0) ::close(ExitFd);
    if (Master >= 0) ::close(Master);
    vterm_free(Vt);
}

void KelvoTerminal::Send(std::string_view bytes) {
    if (Master < 0) return;
    // Sent at once, the next key would join a lone Esc as one sequence.
    if (EscHeld) {
        if (auto taken = WaitForKeysTaken(); !taken) {
            ADD_FAILURE() << "a lone Esc was not taken: " << taken.message();
        }
    }
    EscHeld = !bytes.empty() && bytes.back() == '\x1b';
    // The pty holds a few KiB; while it is full, keep reading the program's output so that
    // neither side waits for the other for ever.
    const auto deadline = Clock::now() + DefaultWait;
    while (!bytes.empty()) {
        const ssize_t put = ::write(Master, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN && MillisecondsLeft(deadline) > 0) {
            pollfd fd{Master, POLLIN | POLLOUT, 0};
            ::poll(&fd, 1, MillisecondsLeft(deadline));
            if ((fd.revents & POLLIN) != 0) Pump(0);
            continue;
        }
        ADD_FAILURE() << "could not send " << bytes.size() << " bytes to the program";
        return;
    }
}

::testing::AssertionResult KelvoTerminal::WaitForKeysTaken(std::chrono::milliseconds timeout) {
    if (Child <= 0) return ::testing::AssertionFailure() << "no program runs";
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        Pump(0);
        if (Reap(WNOHANG)) return ::testing::AssertionSuccess();
        // In this order: once nothing sent is left unread, a wait without deadline is one
        // the program entered after it read the last of it.
        if (!InputUnread(Master)) {
            const std::optional<bool> waits = WaitsWithoutDeadline(Program);
            if (!waits) {
                return ::testing::AssertionFailure() << "/proc does not show what the program waits for";
            }
            if (*waits) {
                Pump(0);
                return ::testing::AssertionSuccess();
            }
        }
        if (MillisecondsLeft(deadline) == 0) {
            return ::testing::AssertionFailure()
                   << "the program did not come back to wait for a key within " << timeout.count() << " ms:\n"
                   << ScreenText();
        }
        // Only how soon the next look comes: the answer is the program's own state.
        if (!Pump(1)) ::poll(nullptr, 0, 1);
    }
}

bool KelvoTerminal::Pump(int timeoutMs) {
    if (OutputClosed) return false;
    pollfd fd{Master, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMs);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(Master, buffer, sizeof buffer);
        if (got > 0) {
            const std::string_view expanded = Rep.Expand(buffer, static_cast<size_t>(got));
            vterm_input_write(Vt, expanded.data(), expanded.size());
            Received.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) break;
        // EIO: every holder of the pty's other side has closed it; the program is gone.
        OutputClosed = true;
        break;
    }
    vterm_screen_flush_damage(Screen);
    return !OutputClosed;
}

void KelvoTerminal::Update() { Pump(0); }

::testing::AssertionResult KelvoTerminal::WaitFor(const std::function<bool()>& ready,
                                                  std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Pump(0);
    while (!ready()) {
        const int leftMs = MillisecondsLeft(deadline);
        if (leftMs == 0) {
            return ::testing::AssertionFailure()
                   << "the screen did not get there within " << timeout.count() << " ms:\n"
                   << ScreenText();
        }
        // Output wakes the wait at once; a condition outside the screen (a pipe drained, a
        // file written) is looked at again every few milliseconds.
        if (!Pump(std::min(leftMs, 10))) {
            // Nothing more will come; one last look.
            if (ready()) break;
            return ::testing::AssertionFailure() << "the program ended first; its last screen:\n"
                                                 << ScreenText();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult KelvoTerminal::WaitForText(int row, int column, std::string_view text,
                                                      std::chrono::milliseconds timeout) {
    // The text's length in cells: its characters, not its UTF-8 bytes.
    int cells = 0;
    for (const char byte : text) cells += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    auto result = WaitFor([&] { return Text(row, column, cells) == text; }, timeout);
    if (!result) result << "wanted \"" << text << "\" at row " << row << ", column " << column;
    return result;
}

::testing::AssertionResult KelvoTerminal::WaitForScreenText(std::string_view text,
                                                            std::chrono::milliseconds timeout) {
    auto result = WaitFor(
        [&] {
            for (int row = 1; row <= RowCount; ++row) {
                if (RowText(row).find(text) != std::string::npos) return true;
            }
            return false;
        },
        timeout);
    if (!result) result << "wanted \"" << text << "\" anywhere";
    return result;
}

CellInfo KelvoTerminal::Cell(int row, int column) const {
    CellInfo info;
    VTermScreenCell cell{};
    if (row < 1 || row > RowCount || column < 1 || column > ColumnCount ||
        !vterm_screen_get_cell(Screen, VTermPos{row - 1, column - 1}, &cell)) {
        info.Utf8 = " ";
        return info;
    }
    info.Char = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    char bytes[4];
    info.Utf8.assign(bytes, EncodeUtf8(info.Char, bytes));
    info.Foreground = ColourIndex(cell.fg, true);
    info.Background = ColourIndex(cell.bg, false);
    info.Bold = cell.attrs.bold != 0;
    info.Reverse = cell.attrs.reverse != 0;
    info.Underline = cell.attrs.underline != 0;
    return info;
}

std::string KelvoTerminal::Text(int row, int column, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) text += Cell(row, column + i).Utf8;
    return text;
}

std::string KelvoTerminal::RowText(int row) const {
    std::string text = Text(row, 1, ColumnCount);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string KelvoTerminal::ScreenText() const {
    std::string text;
    for (int row = 1; row <= RowCount; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        text += number;
        text += RowText(row);
        text += '\n';
    }
    const CursorInfo cursor = Cursor();
    text += "cursor at row " + std::to_string(cursor.Row) + ", column " + std::to_string(cursor.Column) +
            (cursor.Visible ? ", visible" : ", hidden") + (AltScreenOn ? "; alternate screen\n" : "\n");
    return text;
}

CursorInfo KelvoTerminal::Cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(Vt), &position);
    return CursorInfo{position.row + 1, position.col + 1, CursorVisible};
}

bool KelvoTerminal::LineModes() const {
    termios modes{};
    // On Linux the master side reports the modes of the terminal the program sees.
    if (Master < 0 || ::tcgetattr(Master, &modes) != 0) return false;
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

void KelvoTerminal::Resize(int rows, int columns) {
    RowCount = rows;
    ColumnCount = columns;
    vterm_set_size(Vt, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (Master >= 0) ::ioctl(Master, TIOCSWINSZ, &size);
}

void KelvoTerminal::ShellTakesOver(std::string_view shellOutput) {
    termios modes{};
    if (Master >= 0 && ::tcgetattr(Master, &modes) == 0) {
        modes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        modes.c_iflag |= ICRNL;
        modes.c_oflag |= OPOST | ONLCR;
        ::tcsetattr(Master, TCSANOW, &modes);
    }
    vterm_input_write(Vt, shellOutput.data(), shellOutput.size());
}

void KelvoTerminal::Signal(int signalNumber) {
    if (Program > 0 && !Status) ::kill(Program, signalNumber);
}

void KelvoTerminal::Foreground() {
    if (Child > 0 && !Status) ::kill(Child, SIGUSR1);
}

void KelvoTerminal::HangUp() {
    Pump(0);
    if (Master >= 0) ::close(Master);
    Master = -1;
    OutputClosed = true;
}

::testing::AssertionResult KelvoTerminal::WaitUntilStopped(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        Pump(0);
        // In a job-control run the stop is complete once the shell has the terminal.
        const bool backgrounded = Program == Child || ::tcgetpgrp(Master) != Program;
        if (Program > 0 && ProcessState(Program) == 'T' && backgrounded) {
            return ::testing::AssertionSuccess();
        }
        if (Reap(WNOHANG)) return ::testing::AssertionFailure() << "the program ended instead";
        if (MillisecondsLeft(deadline) == 0) {
            return ::testing::AssertionFailure()
                   << "the program did not stop within " << timeout.count() << " ms:\n"
                   << ScreenText();
        }
        if (!Pump(1)) ::poll(nullptr, 0, 1);
    }
}

bool KelvoTerminal::Reap(int options) {
    if (Status) return true;
    int status = 0;
    if (::waitpid(Child, &status, options) != Child) return false;
    Status = StatusOf(status);
    return true;
}

std::optional<ExitStatus> KelvoTerminal::WaitForExit(std::chrono::milliseconds timeout) {
    if (Child <= 0) return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    while (!Reap(WNOHANG)) {
        const int leftMs = MillisecondsLeft(deadline);
        if (leftMs == 0) return std::nullopt;
        if (!OutputClosed) {
            pollfd fds[2] = {{Master, POLLIN, 0}, {ExitFd, POLLIN, 0}};
            ::poll(fds, 2, leftMs);
            Pump(0);
        } else if (ExitFd >= 0) {
            pollfd fd{ExitFd, POLLIN, 0};
            ::poll(&fd, 1, leftMs);
        } else {
            // No pidfd and the pty is closed: the exit is a moment away; look again soon.
            ::poll(nullptr, 0, 5);
        }
    }
    while (Pump(0)) {
        pollfd fd{Master, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
    }
    return Status;
}
