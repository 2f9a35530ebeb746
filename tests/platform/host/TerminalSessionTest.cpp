// The real terminal: TERM checked before anything is drawn, curses started on a terminal
// of its own (a pseudo-terminal here), and the terminal always given back as it was.
#include "platform/host/TerminalSession.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "PtyChild.h"

namespace {

// xterm's entry: the alternate screen left, the cursor hidden and shown.
constexpr std::string_view AlternateOff = "\x1b[?1049l";
constexpr std::string_view CursorHidden = "\x1b[?25l";
constexpr std::string_view CursorShown = "\x1b[?25h";

TEST(TerminalSession, TermIsCheckedAndAValueShownEscaped) {
    struct Case {
        const char* Term;
        bool Usable;
        std::string Message;
    };
    const Case cases[] = {
        {nullptr, false, "kelvo: a terminal is needed, but TERM is not set"},
        {"", false, "kelvo: a terminal is needed, but TERM is not set"},
        {"no-such-terminal", false, "kelvo: the terminal type \"no-such-terminal\" (TERM) is not known"},
        {"odd\x1b[2J", false, "kelvo: the terminal type \"odd\\x1B[2J\" (TERM) is not known"},
        {"dumb", false, "kelvo: the terminal \"dumb\" (TERM) cannot move the cursor"},
        {"xterm", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Term == nullptr ? "(unset)" : c.Term);
        std::string message;
        EXPECT_EQ(CheckTerminalType(c.Term, message), c.Usable);
        EXPECT_EQ(message, c.Message);
    }
}

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Started, the program has raw keys but for Ctrl-C and Ctrl-Z, and the colours the
// terminal has (none where NO_COLOR says so). Given back, the shell has its own screen, its
// modes and a visible cursor; a second give-back sends nothing.
TEST(TerminalSession, TheTerminalIsTakenAndGivenBackAsItWas) {
    for (const bool noColour : {false, true}) {
        SCOPED_TRACE(noColour ? "NO_COLOR" : "colours");
        const PtyRun run = RunOnPty(25, 80, "xterm-256color", [noColour] {
            if (noColour) ::setenv("NO_COLOR", "1", 1);
            termios shell{};
            if (::tcgetattr(STDIN_FILENO, &shell) != 0) return 1;
            TerminalInfo info;
            std::string message;
            if (!StartTerminal(info, message) || !TerminalActive()) return 2;
            if (info.Monochrome != noColour || info.Colours != (noColour ? 0 : 256)) return 3;
            termios running{};
            ::tcgetattr(STDIN_FILENO, &running);
            const bool raw = (running.c_lflag & (ICANON | ECHO)) == 0 && (running.c_lflag & ISIG) != 0 &&
                             running.c_cc[VINTR] == 3 && running.c_cc[VSUSP] == 26 &&
                             running.c_cc[VQUIT] == _POSIX_VDISABLE;
            if (!raw) return 4;
            Mark(0);
            RestoreTerminal();
            Mark(1);
            RestoreTerminal();
            Mark(2);
            termios after{};
            ::tcgetattr(STDIN_FILENO, &after);
            if (!SameModes(shell, after) || TerminalActive()) return 5;
            return 0;
        });
        ASSERT_EQ(run.ExitCode, 0) << "1 modes, 2 start, 3 colours, 4 raw keys, 5 given back";
        const std::string back = run.Step(1);
        const std::size_t off = back.rfind(AlternateOff);
        ASSERT_NE(off, std::string::npos) << back;
        const std::size_t shown = back.rfind(CursorShown);
        EXPECT_TRUE(shown != std::string::npos && shown > off) << "the cursor shown on the shell's screen";
        const std::size_t hidden = back.rfind(CursorHidden);
        EXPECT_TRUE(hidden == std::string::npos || hidden < shown);
        EXPECT_EQ(run.Step(2), "");
    }
}

// A stop gives the terminal back once; given back again before the program took it, it
// is left as it is, so the shell's next line stays where the shell put it.
TEST(TerminalSession, AStopGivesTheTerminalBackOnce) {
    const PtyRun run = RunOnPty(25, 80, "xterm", [] {
        TerminalInfo info;
        std::string message;
        if (!StartTerminal(info, message)) return 1;
        Mark(0);
        LeaveTerminalForStop();
        Mark(1);
        LeaveTerminalForStop();
        Mark(2);
        RestoreTerminal();
        return 0;
    });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Step(1).find(AlternateOff), std::string::npos);
    EXPECT_EQ(run.Step(2), "");
}

}  // namespace
