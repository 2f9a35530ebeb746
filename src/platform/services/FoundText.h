#pragma once
// The run's text form found from the input itself, when the host was told neither form:
// the input's first 65,535 bytes (or all of it, when shorter) are read before the first
// block is handed out, and a text that holds an LF and no CR there is LF-only text; any
// other is DOS text, read exactly as the program knows it. The output takes the same form.
// Files that hold a CR are so always read the DOS way.

#include <cstddef>
#include <cstdint>

#include "platform/dosfs/DosTypes.h"
#include "platform/services/FileLayer.h"

// True when the bytes are LF-only text: an LF among them and no CR.
bool LooksLikeUnixText(const uint8_t* bytes, std::size_t size);

// Called when the file is opened: nothing of an earlier file is carried over.
void StartFoundText(FileVar& file);
// DOS function 3Fh for the run's input: the first call finds the form, and every call then
// reads in it. bytesRead is short only at the end of file.
DosError ReadFoundText(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead);
