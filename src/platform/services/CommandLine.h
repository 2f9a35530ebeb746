#pragma once
// The program's command line, as DOS keeps it in the program segment prefix.

#include <string_view>

// The command line: parameter 1 and 2 are the input and output names.
int ParamCount();
std::string_view ParamStr(int index);
