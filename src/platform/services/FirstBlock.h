#pragma once
// The input's first block as the run's first read will give it, for a look at the text
// before the run: read through a handle of its own, so that the run's handle, its
// position and the form it is yet to find are left as they are.

#include <cstdint>
#include <string_view>

struct FirstBlock {
    uint16_t Bytes = 0;
    // The bytes are in the LF-only form's reading (each LF read as CR LF): the host was told
    // that form, or its handle found it from the file's own first bytes, as the run's finds it.
    bool LfOnly = false;
    // The block holds all of the input, also when the input is exactly count bytes long.
    bool WholeInput = false;
    // The file could not be opened or read; Bytes is then 0, and nothing is known of it.
    bool Failed = false;
};

// Reads up to count bytes of the file name names into block.
FirstBlock ReadFirstBlock(std::string_view name, uint8_t* block, uint16_t count);
