#pragma once
// The run's text form found from the input itself, when the host was told neither form:
// the input's first 65,535 bytes (or all of it, when shorter) are read before the first
// block is handed out, and a text that holds no CR there is LF-only text, also one with no
// line end at all (a single line, as a commit message typed on one line); any other is DOS
// text, read exactly as the program knows it. The output takes the same form. Files that
// hold a CR are so always read the DOS way.

#include <cstddef>
#include <cstdint>

#include "platform/services/DosTypes.h"
#include "platform/services/FileLayer.h"

// True when the bytes are LF-only text: no CR among them.
bool LooksLikeUnixText(const uint8_t* bytes, std::size_t size);

// Before each block read of the run's input, into block of count bytes: the first call
// reads its first bytes, finds the form from them and has DOS give them again to the reads
// that follow; later calls do nothing.
DosError FindTextForm(FileVar& file, uint8_t* block, uint16_t count);
