#include "engine/ProgramRun.h"

void ShowBanner(std::string_view /*title*/) {}
int RunProgram() { return 0; }
