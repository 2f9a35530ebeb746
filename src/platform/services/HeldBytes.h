#pragma once
// Bytes of one file read from DOS but not yet handed to the program: a block's worth at
// most, as one DOS read gives. One file at a time is read in blocks, the run's input, so
// the bytes belong to Owner, and another file's read starts afresh.

#include <array>
#include <cstdint>

#include "platform/services/FileLayer.h"

struct HeldBytes {
    const FileVar* Owner = nullptr;
    uint16_t Start = 0;
    uint16_t End = 0;
    std::array<uint8_t, 65535> Bytes{};
};
