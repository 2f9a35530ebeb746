#pragma once
// DOS looks for Ctrl-Break whenever the program waits for a key or moves data through a
// handle, and ends the program there. The host decides what a break is (a signal that asks
// the program to end) and hands its check to the machine, which passes it on to the
// keyboard and the DOS state; a machine given none has no break to look for.

class BreakCheck {
public:
    using Handler = void (*)();

    BreakCheck() = default;
    // Not explicit: the host hands its check to the machine as a plain function.
    BreakCheck(Handler handler) : Installed(handler != nullptr ? handler : NoBreak) {}

    // Does not return when the installed check ends the program.
    void Check() const { Installed(); }

private:
    static void NoBreak() {}

    Handler Installed = NoBreak;
};
