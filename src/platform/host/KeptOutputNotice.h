#pragma once
// A created file that did not take its name at the close (a failed run that kept the file
// it was to replace, or a rename that was refused) is told on standard error, once the
// terminal is the shell's again: which file stayed as it was, and where the new bytes are.

#include <string>

#include "platform/dosfs/DosState.h"

// The line for one kept output, without its line end. Bytes below 32 and 127 in a host
// path are shown as '?', so that no name can send the terminal a sequence.
std::string KeptOutputLine(const KeptOutput& kept);

// One line for each output the machine's DOS kept under its temporary name.
void ReportKeptOutputs();
