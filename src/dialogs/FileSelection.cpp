// Placeholder
#include "dialogs/FileSelection.h"
FileVar InFile;
FileVar OutFile;
void ClearNames(FileNames& names) { names.InName.Clear(); names.OutName.Clear(); }
bool FileExists(std::string_view, bool) { return false; }
void SelectInput(FileNames&) {}
void SelectOutput(FileNames&) {}
void CloseFiles() {}
void ResetFileSelection() { InFile = FileVar{}; OutFile = FileVar{}; }
