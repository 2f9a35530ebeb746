#pragma once
// DOS looks for Ctrl-Break whenever the program waits for a key or moves data through a
// handle, and ends the program there. The host decides what a break is (a signal that asks
// the program to end) and installs the check; until then there is nothing to check.

using BreakCheckFn = void (*)();

void InstallBreakCheck(BreakCheckFn check);
// Does not return when the installed check ends the program.
void CheckBreak();
