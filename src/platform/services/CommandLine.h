#pragma once
// The program's command line, as DOS keeps it in the program segment prefix, and the
// options the host was given with it.

#include <string_view>

#include "platform/services/RunTypes.h"

// The command line: parameter 1 and 2 are the input and output names.
int ParamCount();
std::string_view ParamStr(int index);

// The run's options, as the host made them at start: the one value every layer reads, the
// same for the whole run.
const RunOptions& TheRunOptions();
