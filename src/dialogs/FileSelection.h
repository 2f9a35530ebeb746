#pragma once
// Choosing the input and output files: command line, console prompts, the default .OUT
// name, the same-file rule and the overwrite question.

#include <cstdint>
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

// The rules a filter run keeps as the selection does, each kept here alone.

// The input is only ever read: InFile is opened on name for reading only, so that a file
// the user may not write is taken too. The open's I/O result is left for the caller.
void OpenInputFile(std::string_view name);

// The same-file rule's test of identity: true when the output would write the very file
// the input reads. One host file answers to several names (its 8.3 name or alias, its
// whole host name, a case twin, a link), and each of them is the input.
bool OutputIsInput(std::string_view output, std::string_view input);
// A filter run's names, where StandardStream stands for a standard handle, which may be
// the other name's file itself, or both handles one file.
inline constexpr std::string_view StandardStream = "-";
bool FilterOutputIsInput(std::string_view output, std::string_view input);

// The replace check of an output name: what is there, and whether it may be replaced.
enum class ReplaceVerdict : uint8_t {
    NoFile = 0,   // no file of that name: it is created
    Replace = 1,  // a file that may be replaced: Y was answered ahead, or to the question
    Keep = 2,     // a file that stays: the name is refused
    Fault = 3,    // the test reported a DOS error other than a missing file (Status 127)
};
// With ask, the overwrite question is put on the console (and still shown when Y was
// answered ahead); without it, only an answer given ahead replaces a file.
ReplaceVerdict CheckReplace(std::string_view output, bool ask);
void SelectInput(FileNames& names);
void SelectOutput(FileNames& names);
void CloseFiles();
// For a run quit after its output was made: one line that says the output has none of the
// run's text, "... was not written." or, for a file that was there, "... is as it was." A
// created file takes its name only when the run closes it. Nothing when no output was made.
void TellOutputNotWritten(const FileNames& names);
