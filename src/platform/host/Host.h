#pragma once
// The host side of the stand-in machine: decides between a real terminal and a scripted
// run, builds the machine for it, runs the program and gives the terminal back.

// Returns the process exit code: the program's, or 2 when the terminal cannot be used.
int HostMain(int argc, char** argv, int (*program)());
