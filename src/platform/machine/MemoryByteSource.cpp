/*
 * Replays a string's bytes in order, then answers EndOfInput at every further read.
 */
#include "platform/machine/MemoryByteSource.h"

int MemoryByteSource::Read(int /*timeoutMs*/) {
    if (Next >= Bytes.size()) return EndOfInput;
    // Unsigned first: where char is signed, byte 0xFF would come out as -1, which is Timeout.
    return static_cast<unsigned char>(Bytes[Next++]);
}
