#pragma once
// Key bytes from the real terminal, read straight from its file descriptor with a timeout,
// so that the keyboard can tell a lone Esc from the start of a sequence by time. While it
// waits it also answers the signals: a change of the terminal's size is drawn at once, and
// a signal that asks the program to end comes back as Interrupted, as does a terminal that
// went away (a hang-up).

#include <cstdint>

#include "platform/machine/Seams.h"

// Told of a change of the terminal's size while the program waits: the renderer, which
// draws the last screen again at the new size.
class ResizeListener {
public:
    virtual ~ResizeListener() = default;
    virtual void Resize() = 0;
    // True while the terminal is too small and a notice stands in place of the screen:
    // keys typed then would answer questions the user cannot see, so they are dropped.
    virtual bool ShowsNotice() const = 0;
};

class TerminalByteSource : public ByteSource {
public:
    // screen may be null; when given it must live as long as this source.
    TerminalByteSource(int fd, ResizeListener* screen) : Fd(fd), Screen(screen) {}
    int Read(int timeoutMs) override;
    bool Timed() const override { return true; }

private:
    int Fd;
    ResizeListener* Screen;
    unsigned char Buffer[512];
    long Filled = 0;
    long Next = 0;
};

// Delays of the real machine (the machine has shown its screen before it asks): the time
// passes, and a size change is drawn and a termination signal serviced during the wait.
class TerminalClock : public Clock {
public:
    explicit TerminalClock(ResizeListener* screen) : Screen(screen) {}
    void DelayMs(uint32_t delayMs) override;

private:
    ResizeListener* Screen;
};

// Waits up to timeoutMs (forever when negative) for fd to become readable, or for a
// handled signal. Returns 1 when fd is readable (or has hung up), 0 on timeout, -1 when a
// signal arrived. fd < 0 waits on the signals alone.
int WaitForInputOrSignal(int fd, int timeoutMs);
