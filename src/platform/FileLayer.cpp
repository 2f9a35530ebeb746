// Placeholder
#include "platform/FileLayer.h"
#include "platform/Machine.h"
void AssignFile(FileVar& f, std::string_view name) { f.Name = name; f.Assigned = true; }
// The failure shows only in the machine's IoResultCode; another failing call before IoResult
// overwrites it.
void ResetFile(FileVar&) { TheMachine().IoResultCode = 2; }
void RewriteFile(FileVar&) { TheMachine().IoResultCode = 5; }
void BlockReadFile(FileVar&, void*, uint16_t, uint16_t& n) { n = 0; TheMachine().IoResultCode = 103; }
void BlockWriteFile(FileVar&, const void*, uint16_t) { TheMachine().IoResultCode = 103; }
void CloseFile(FileVar&) { TheMachine().IoResultCode = 103; }
// Reading clears the code: after a failed ResetFile the first call returns 2, the next 0.
uint16_t IoResult() { auto& m = TheMachine(); auto c = m.IoResultCode; m.IoResultCode = 0; return c; }
