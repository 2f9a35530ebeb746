#include "platform/host/TerminalSession.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/MessageText.h"
#include "platform/host/Signals.h"

namespace {

SCREEN* Session = nullptr;

// A terminfo string capability, or null when the terminal lacks it.
const char* Capability(const char* name) {
    char* value = tigetstr(name);
    // The terminal library's own value for a name that is no string capability.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
    return value;
}

// What the crash handler writes: plain attributes, the shell's screen, the cursor shown
// after the switch (see ShowCursorOnShellScreen).
void PrepareCrashReset(const termios* shellModes) {
    char bytes[255];
    std::size_t length = 0;
    for (const char* name : {"sgr0", "rmcup", "cnorm"}) {
        const char* value = Capability(name);
        if (value == nullptr) continue;
        const std::size_t valueLength = std::strlen(value);
        if (length + valueLength > sizeof bytes) break;
        // The bytes are written as they stand, with their count: no string is made of them.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        std::memcpy(bytes + length, value, valueLength);
        length += valueLength;
    }
    InstallCrashHandlers(bytes, length, STDOUT_FILENO, shellModes);
}

// A terminal that keeps the cursor's visibility with the screen it saves (one slot for the
// saved cursor and the alternate screen) gives back, on the switch to the shell's screen,
// whatever it saved last: a cursor hidden when curses saved it for a scroll, or when the
// program took the screen. Shown after the switch, it is the shell's again in any case.
void ShowCursorOnShellScreen() {
    const char* show = Capability("cnorm");
    if (show == nullptr) return;
    std::size_t left = std::strlen(show);
    while (left > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, show, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // a terminal gone away takes nothing more
        show += put;
        left -= static_cast<std::size_t>(put);
    }
}

bool NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool CheckTerminalType(const char* term, std::string& message) {
    if (term == nullptr || term[0] == '\0') {
        message = "kelvo: a terminal is needed, but TERM is not set";
        return false;
    }
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        message = "kelvo: the terminal type \"" + EscapedForMessage(term) + "\" (TERM) is not known";
        return false;
    }
    const bool addressable = Capability("cup") != nullptr;
    del_curterm(cur_term);
    if (!addressable) {
        message = "kelvo: the terminal \"" + EscapedForMessage(term) + "\" (TERM) cannot move the cursor";
        return false;
    }
    return true;
}

namespace {

// Ctrl-C must end the program also while it streams a file and waits for no key, as DOS
// breaks into any of its calls; the terminal's own interrupt key does that, through the
// SIGINT handler. Ctrl-Z stops it in the same places, through the SIGTSTP handler, which
// gives the terminal back before the stop and takes it again after it; a key, it would
// answer the question on the screen. Raw mode turned both keys off, so they are put back
// alone; the quit key stays off.
void KeepInterruptKey() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_lflag |= ISIG;
    modes.c_cc[VINTR] = 3;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = 26;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
}

}  // namespace

bool StartTerminal(TerminalInfo& info, std::string& message) {
    termios shellModes{};
    const bool haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
    // Only the character type follows the user's locale: it decides how wide characters
    // reach the terminal, and nothing else in the program should change with it.
    std::setlocale(LC_CTYPE, "");
    info.Unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    // LINES and COLUMNS exported from another terminal, or from this one at another size,
    // would otherwise win over the size the terminal itself reports, and a terminal large
    // enough would get the too-small notice.
    use_tioctl(TRUE);
    Session = newterm(nullptr, stdout, stdin);
    if (Session == nullptr) {
        message = "kelvo: the terminal could not be started";
        return false;
    }
    set_term(Session);
    raw();
    noecho();
    nonl();
    KeepInterruptKey();
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // Curses would cut an update short while keys are waiting, but the screen must be
    // complete before every wait for a key, as video memory is on the PC.
    typeahead(-1);

    info.Monochrome = NonEmptyVariable("NO_COLOR") || !has_colors();
    if (!info.Monochrome && start_color() == OK && COLORS >= 8) {
        info.Colours = COLORS;
        // The colour pair 0 and the blank screen around ours: light grey on black, as a PC
        // starts, whatever the terminal's own default colours are.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
        info.Monochrome = true;
        info.Colours = 0;
    }
    PrepareCrashReset(haveShellModes ? &shellModes : nullptr);
    return true;
}

void RestoreTerminal() {
    if (Session == nullptr) return;
    // At the end of a run as in a stop: the shell may have the terminal already.
    const SigttouBlocked blocked;
    DisarmCrashReset();
    LeaveTerminalForStop();
    delscreen(Session);
    Session = nullptr;
}

void LeaveTerminalForStop() {
    // Once per take-over: a second switch to the shell's screen would give back the cursor's
    // place saved when the program first took it, and the shell's next line would land there.
    if (Session == nullptr || isendwin()) return;
    curs_set(1);
    endwin();
    ShowCursorOnShellScreen();
}

bool TerminalActive() { return Session != nullptr; }
