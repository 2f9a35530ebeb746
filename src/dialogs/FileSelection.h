#pragma once
// Choosing the input and output files: command line, console prompts, the default .OUT
// name, the same-file rule and the overwrite question.

#include <string_view>

#include "common/PString.h"
#include "platform/FileLayer.h"

struct FileNames {
    PathStr InName;
    PathStr OutName;
};

extern FileVar InFile;
extern FileVar OutFile;

void ClearNames(FileNames& names);
bool FileExists(std::string_view name, bool quiet);
void SelectInput(FileNames& names);
void SelectOutput(FileNames& names);
void CloseFiles();
// Both file variables back to never assigned, for a fresh start.
void ResetFileSelection();
