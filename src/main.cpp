/*
 * Passes the command line and two entry points to HostMain, whose result becomes the exit code.
 */
#include "engine/FilterRun.h"
#include "engine/ProgramRun.h"
#include "platform/host/Host.h"

int main(int argc, char** argv) { return HostMain(argc, argv, RunProgram, RunFilter); }
