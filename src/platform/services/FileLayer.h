#pragma once
// Untyped files over DOS handles: a file variable is assigned a name, opened or created
// with a record size of one byte, read and written in blocks of at most 65535 bytes (DOS
// counts a transfer in 16 bits) and closed. Every operation leaves one I/O result code (0,
// a DOS code 1..18, or the file layer's own 100..103) that the program takes with
// IoResult, which clears it.

#include <cstdint>
#include <string_view>

#include "common/PString.h"
#include "platform/services/DroppedTypes.h"

namespace IoCode {
inline constexpr uint16_t ReadFault = 100;
inline constexpr uint16_t WriteFault = 101;
inline constexpr uint16_t NotAssigned = 102;
inline constexpr uint16_t NotOpen = 103;
}  // namespace IoCode

class FileVar {
public:
    // Held whole: a name longer than the 79 characters of a DOS path is refused when the
    // file is opened or created, never cut to a shorter name that may name another file.
    LongStr Name;
    bool Assigned = false;
    bool Open = false;
    uint16_t Handle = 0;
    // DOS converts the handle's transfers in the LF-only text form (see DosSetLfText).
    bool LfText = false;
    // The handle was told the form its reads take, or to find it.
    bool FormTold = false;
};

void AssignFile(FileVar& file, std::string_view name);
// The file variable stands for a DOS standard handle (0 input, 1 output), which DOS keeps
// open for the whole run: it is open at once, named "-", and closing it leaves the handle.
void AssignStandardFile(FileVar& file, uint16_t handle);
// Opens an existing file in the access mode set last with SetResetMode: reading and writing
// (DOS access mode 2) unless the program asked otherwise, whatever it then does with the
// file. Opened for writing too, a file with the read-only attribute is refused with 5.
void ResetFile(FileVar& file);
// The DOS access mode (0 read, 1 write, 2 both) of every ResetFile from now on.
void SetResetMode(uint8_t accessMode);
// Creates the file, or cuts an existing one to length 0.
void RewriteFile(FileVar& file);
void BlockReadFile(FileVar& file, void* buffer, uint16_t count, uint16_t& bytesRead);
// A write that places fewer bytes than asked leaves 101.
void BlockWriteFile(FileVar& file, const void* buffer, uint16_t count);
void CloseFile(FileVar& file);
// True when the run's files are in the LF-only text form, whose reads give each line end as
// CR LF and each CR of the file itself as a lone CR: told by the host, or found by the
// input's handle at its first block read (false before that).
bool LfOnlyText();
// The program dropped so much of the file from, which the host tells once the run is over;
// the counts of several calls add up, and the first file named is the one told.
void NoteDropped(const FileVar& from, const DroppedBytes& dropped);
// Takes the I/O result of the last file operation, and so clears it.
uint16_t IoResult();
