#pragma once
// The program's one straight course, from the console set-up to the final pause.

#include <string_view>

void ShowBanner(std::string_view title);
// Runs the program on the current machine; the exit code is always 0.
int RunProgram();
