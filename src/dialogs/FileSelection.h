#pragma once
// Choosing the input and output files: command line, console prompts, the default .OUT
// name, the same-file rule and the overwrite question.

#include <string_view>

#include "common/PString.h"
#include "platform/services/FileLayer.h"

// The same-file rule's refusal, on the screen and in a filter run's alert alike.
inline constexpr std::string_view SameFileMessage = "Output file must not be the same as input file";

struct FileNames {
    PathStr InName;
    PathStr OutName;
    // The output takes the place of a file that was there (the user agreed to replace it).
    bool OutReplaces = false;
};

extern FileVar InFile;
extern FileVar OutFile;

// A full name split as DOS names are: the directory up to and including the last "\" or
// ":", the base name up to the first "." after it, and the extension from that dot on.
struct NameParts {
    LongStr Dir;  // whole: cut, it would put a default name in another directory
    PString<8> Base;
    PString<4> Ext;
};
NameParts SplitName(std::string_view name);

void ClearNames(FileNames& names);
bool FileExists(std::string_view name, bool quiet);
void SelectInput(FileNames& names);
void SelectOutput(FileNames& names);
void CloseFiles();
// For a run quit after its output was made: one line that says the output has none of the
// run's text, "... was not written." or, for a file that was there, "... is as it was." A
// created file takes its name only when the run closes it. Nothing when no output was made.
void TellOutputNotWritten(const FileNames& names);
