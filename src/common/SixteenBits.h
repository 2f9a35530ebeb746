#pragma once
// The largest number 16 bits hold. DOS counts the bytes of a read or write in CX and the
// heap a block's size in a word, so no block is larger; video memory is addressed by 16-bit
// offsets, and the settings hold the figures typed at a prompt in a word.

#include <cstdint>

inline constexpr uint16_t MaxWord = 0xFFFF;
