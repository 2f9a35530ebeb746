#pragma once
// The host side of the stand-in machine: decides between a real terminal, a scripted run and
// a filter run, builds the machine for it, runs the program and gives the terminal back.

// Returns the process exit code: the program's, or 2 when the terminal cannot be used.
// filter is the program's course for a filter run, a "-" in place of a file name: it reads
// and writes the standard handles, and no terminal is taken.
int HostMain(int argc, char** argv, int (*program)(), int (*filter)());
