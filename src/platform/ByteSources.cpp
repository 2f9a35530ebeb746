/*
 * Hands out input one byte per call; the timeout is ignored, so a descriptor read may block.
 */
#include "platform/ByteSources.h"

#include <cerrno>
#include <unistd.h>

int MemoryByteSource::Read(int /*timeoutMs*/) {
    if (Next >= Bytes.size()) return EndOfInput;
    // The cast keeps high bytes positive: 0xFF comes back as 255, not as -1.
    return static_cast<unsigned char>(Bytes[Next++]);
}

int FdByteSource::Read(int /*timeoutMs*/) {
    if (Next < Filled) return Buffer[Next++];
    if (Ended) return EndOfInput;
    for (;;) {
        const ssize_t got = ::read(Fd, Buffer, sizeof Buffer);
        if (got > 0) {
            Filled = got;
            Next = 1;
            return Buffer[0];
        }
        // Ended stays false here, so the next call reads the descriptor again.
        if (got < 0 && errno == EINTR) return Interrupted;
        Ended = true;
        return EndOfInput;
    }
}
