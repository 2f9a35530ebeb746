#pragma once
// The run's two files in the LF-only text form, as the file layer reads and writes them
// when the host was told so: a read gives each LF that no CR precedes as CR LF, and a
// write puts each CR LF down as LF, so the program sees and makes the CR LF text it knows.
// The block contract holds: a read never gives more than it was asked for, and nothing is
// lost or doubled where a block ends.

#include <cstdint>

#include "platform/dosfs/DosTypes.h"
#include "platform/services/FileLayer.h"

// Called when the file is opened: nothing of an earlier file is carried over.
void StartUnixText(FileVar& file);
// The file's first bytes, read already (to find its form), as the start of what the next
// read hands out.
void CarryIntoUnixText(FileVar& file, const uint8_t* bytes, uint16_t size);
// DOS function 3Fh through the translation; bytesRead is short only at the end of file.
DosError ReadUnixText(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead);
// DOS function 40h through the translation; full is false when the disk took fewer bytes.
DosError WriteUnixText(FileVar& file, const uint8_t* data, uint16_t count, bool& full);
// Writes a CR that the last block ended in; called before the file is closed.
DosError FlushUnixText(FileVar& file, bool& full);
