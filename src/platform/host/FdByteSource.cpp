#include "platform/host/FdByteSource.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "platform/host/Signals.h"

int FdByteSource::Read(int /*timeoutMs*/) {
    // Keys that keep coming never make a read wait, so a signal that asks the program to
    // end is answered here, before each byte, not only when a read is interrupted.
    if (TerminationPending()) return Interrupted;
    if (Next < Filled) return Buffer[Next++];
    if (Ended) return EndOfInput;
    for (;;) {
        const ssize_t got = ::read(Fd, Buffer, sizeof Buffer);
        if (got > 0) {
            Filled = got;
            Next = 1;
            return Buffer[0];
        }
        if (got < 0 && errno == EINTR) return Interrupted;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A pipe handed over non-blocking has simply nothing yet: wait for it.
            pollfd ready{Fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno == EINTR) return Interrupted;
            continue;
        }
        Ended = true;
        return EndOfInput;
    }
}
