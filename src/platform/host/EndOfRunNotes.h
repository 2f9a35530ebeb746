#pragma once
// What the user should know once the run is over, on standard error, after the terminal
// is the shell's again: each created file that did not take its name at the close (a
// failed run kept the file it was to replace, or the rename was refused), with which file
// stayed as it was and where the new bytes are; where a script's keys ran out before the
// output was complete; and what the program told it dropped of the bytes from 128 up: the
// UTF-8 letters the output lacks, or the bytes that are not UTF-8.

#include <cstdint>
#include <string>

#include "platform/services/DosTypes.h"

// The line for one kept output, without its line end. Bytes below 32 and 127 in a host
// path are shown as '?', so that no name can send the terminal a sequence.
std::string KeptOutputLine(const KeptOutput& kept);
// The line for an output written in place whose old bytes went back, without its line end.
std::string WrittenBackLine(const WrittenBackOutput& back);
// The line for a script whose keys ran out before an output was complete, at the screen
// row given in code page 437; without its line end.
std::string KeysRanOutLine(const std::string& stoppedAt);
// The line for UTF-8 letters the program dropped, every byte from 128 up left out, without
// its line end; empty for none.
std::string DroppedLettersLine(uint64_t letters);
// The line for the bytes that are not UTF-8, which the program dropped from the file it
// named (in code page 437), without its line end; empty for none.
std::string NotUtf8Line(const std::string& fileName, uint64_t bytes);

// The lines for the machine's run, once it is over.
void ReportEndOfRun();
// Only the kept outputs: for a run that a signal ends, whose other notes would be noise.
void ReportKeptOutputs();
