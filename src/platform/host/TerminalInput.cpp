#include "platform/host/TerminalInput.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/host/Signals.h"

namespace {

// Ctrl-C: with the terminal in raw mode the line discipline no longer turns it into SIGINT.
constexpr unsigned char CtrlC = 3;

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What remains of a wait that started at startMs; negative stays "forever".
int RemainingMs(int timeoutMs, int64_t startMs) {
    if (timeoutMs < 0) return -1;
    const int64_t left = static_cast<int64_t>(timeoutMs) - (NowMs() - startMs);
    return left > 0 ? static_cast<int>(left) : 0;
}

void AnswerResize(ResizeListener* screen) {
    if (TakeResizeRequest() && screen != nullptr) screen->Resize();
}

}  // namespace

int WaitForInputOrSignal(int fd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const int got = ::poll(fds, 2, timeoutMs);
    if (got < 0) return errno == EINTR ? -1 : 1;
    if (got == 0) return 0;
    if (fds[1].revents != 0) {
        DrainSignalWakeFd();
        return -1;
    }
    return 1;
}

int TerminalByteSource::Read(int timeoutMs) {
    const int64_t startMs = NowMs();
    for (;;) {
        ServicePendingStop();
        if (TerminationPending()) return Interrupted;
        AnswerResize(Screen);
        if (Next < Filled) {
            const unsigned char byte = Buffer[Next++];
            if (byte == CtrlC) {
                RequestTermination(SIGINT);
                return Interrupted;
            }
            if (Screen != nullptr && Screen->ShowsNotice()) continue;
            return byte;
        }
        const int remainingMs = RemainingMs(timeoutMs, startMs);
        const int ready = WaitForInputOrSignal(Fd, remainingMs);
        if (ready < 0) continue;
        if (ready == 0) {
            if (timeoutMs >= 0) return Timeout;
            continue;
        }
        const ssize_t got = ::read(Fd, Buffer, sizeof Buffer);
        if (got > 0) {
            Filled = got;
            Next = 0;
        } else if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            // The terminal went away (its other side closed: end of file or EIO). No key
            // will ever come, and nobody is there to have quit: the run ends as a hang-up
            // ends it, whether or not the kernel sends SIGHUP as well.
            RequestHangUp();
        }
    }
}

void TerminalClock::DelayMs(uint32_t delayMs) {
    const int64_t startMs = NowMs();
    const int timeoutMs = delayMs > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(delayMs);
    for (;;) {
        ServicePendingSignal();
        AnswerResize(Screen);
        const int remainingMs = RemainingMs(timeoutMs, startMs);
        if (remainingMs == 0) return;
        WaitForInputOrSignal(-1, remainingMs);
    }
}
