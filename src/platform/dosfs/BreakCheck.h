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
    // readerGone ends the program when the reader of standard output has gone and SIGPIPE,
    // which would have ended it, is ignored.
    BreakCheck(Handler handler, Handler readerGone)
        : Installed(handler != nullptr ? handler : NoBreak),
          ReaderGone(readerGone != nullptr ? readerGone : NoBreak) {}

    // Does not return when the installed check ends the program.
    void Check() const { Installed(); }
    // Does not return when the host installed an end for it; otherwise the write fails.
    void OutputReaderGone() const { ReaderGone(); }

private:
    static void NoBreak() {}

    Handler Installed = NoBreak;
    Handler ReaderGone = NoBreak;
};
