#pragma once
// The text form a handle finds from its first bytes, when it was told neither form: the
// first 65,535 bytes its first read meets (or all of the file, when shorter) are looked at
// before any is given, and a text that holds no CR there is LF-only text, also one with no
// line end at all (a single line, as a commit message typed on one line); any other is DOS
// text, read exactly as the program knows it. A file that holds a CR early is so always
// read the DOS way. The window is the largest block a DOS read moves (its count is 16
// bits), so the first block of any size is read in the form the whole window shows.

#include <cstddef>
#include <cstring>

#include "common/LineEnds.h"
#include "common/SixteenBits.h"

inline constexpr std::size_t FormWindowBytes = MaxWord;

// True when the bytes are LF-only text: no CR among them.
inline bool FoundLfOnly(const char* bytes, std::size_t sizeBytes) {
    return sizeBytes == 0 || std::memchr(bytes, Cr, sizeBytes) == nullptr;
}
