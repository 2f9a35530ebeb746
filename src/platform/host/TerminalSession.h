#pragma once
// The real terminal for an interactive run: checked before anything is drawn, put in raw
// mode on the alternate screen while the program runs, and always given back.

#include <string>

struct TerminalInfo {
    bool Monochrome = false;  // no colours, or NO_COLOR set and not empty
    bool Unicode = false;     // the locale's character set is UTF-8
    int Colours = 0;          // colours the terminal has; 0 on the monochrome adapter
};

// True when term names a terminal that terminfo knows and that can address the cursor;
// otherwise message is a one-line reason for standard error.
bool CheckTerminalType(const char* term, std::string& message);

// Starts curses on standard input and output: raw bytes (no echo, no signals from keys
// but Ctrl-C and Ctrl-Z, no CR/LF translation), the alternate screen, the colours decided.
// The crash handlers get the bytes that undo it. False with a message when curses cannot start.
bool StartTerminal(TerminalInfo& info, std::string& message);

// Leaves the alternate screen with the cursor visible and the shell's terminal modes back.
// Safe to call more than once and when the terminal never started.
void RestoreTerminal();
// Gives the terminal back for a stop, as RestoreTerminal does, with curses kept: the next
// refresh takes the terminal again and draws every cell. Once per take-over: called again
// before that refresh, it leaves the terminal as it is.
void LeaveTerminalForStop();
bool TerminalActive();
