#include "engine/ProgramRun.h"
#include "platform/Host.h"

int main(int argc, char** argv) { return HostMain(argc, argv, RunProgram); }
