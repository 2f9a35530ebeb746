#pragma once
// What the program left out of the text it read, in counts it hands the host to tell once
// the run is over: the UTF-8 letters (well-formed sequences of two to four bytes) among the
// bytes from 128 up it drops, and the bytes it drops that are not UTF-8.

#include <cstdint>

struct DroppedBytes {
    uint64_t Letters = 0;
    uint64_t NotUtf8 = 0;
};
