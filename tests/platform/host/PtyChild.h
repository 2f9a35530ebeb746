#pragma once
// A part of a test run in a child process whose standard input, output and error are a
// fresh pseudo-terminal of a given size, as an interactive run's are; this process reads
// everything the part sends the terminal. The part writes Mark(n) between its steps, so
// that the bytes of each step can be told apart.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

struct PtyRun {
    int ExitCode = -1;  // -1: the child could not run or did not exit
    std::string Output;
    // The bytes the part sent between Mark(n - 1) (or the start) and Mark(n).
    std::string Step(int n) const {
        const std::string from = n == 0 ? std::string() : MarkText(n - 1);
        const std::size_t start = n == 0 ? 0 : Output.find(from);
        const std::size_t end = Output.find(MarkText(n));
        if (start == std::string::npos || end == std::string::npos || end < start) return "<no such step>";
        return Output.substr(start + from.size(), end - start - from.size());
    }
    static std::string MarkText(int n) { return "<step " + std::to_string(n) + ">"; }
};

// Writes the mark straight to the terminal, past any buffer.
inline void Mark(int n) {
    const std::string text = PtyRun::MarkText(n);
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

inline PtyRun RunOnPty(int rows, int columns, const char* term, const std::function<int()>& part) {
    PtyRun run;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return run;
    const std::string slaveName = ::ptsname(master);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(master);
        return run;
    }
    if (child == 0) {
        ::setsid();
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        if (slave < 0 || ::ioctl(slave, TIOCSWINSZ, &size) != 0) ::_exit(126);
        for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
        ::setenv("TERM", term, 1);
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
        ::unsetenv("NO_COLOR");
        ::_exit(part());
    }
    // Read until the child has gone and the terminal has nothing more: its writes would
    // block on a full terminal otherwise. A child that never ends is ended at the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) ::kill(child, SIGKILL);
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0) {
                run.Output.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
        }
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            while (true) {
                pollfd more{master, POLLIN, 0};
                if (::poll(&more, 1, 0) <= 0) break;
                const ssize_t got = ::read(master, buffer, sizeof buffer);
                if (got <= 0) break;
                run.Output.append(buffer, static_cast<std::size_t>(got));
            }
            if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
            break;
        }
        if (done < 0) break;
    }
    ::close(master);
    return run;
}
