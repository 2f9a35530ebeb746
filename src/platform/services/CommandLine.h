#pragma once
// The program's command line, as DOS keeps it in the program segment prefix, and the
// options the host was given with it.

#include <string_view>

#include "platform/services/RunTypes.h"

// The command line: parameter 1 and 2 are the input and output names.
int ParamCount();
std::string_view ParamStr(int index);

// The run's options, as the host made them at start: the one value every layer reads. Only
// the settings window changes it, before the run reads its input, through the calls below.
const RunOptions& TheRunOptions();

// What the settings window chose, which stands for the rest of the run as if the command
// line had given it: the figures, and the modes its keys switch where the preview shows
// what they do (join mode, the reading of UTF-8 or bytes, join mode's fill).
void ChooseLineFigures(int16_t lineLength, uint16_t indentSize);
void ChooseJoinMode(bool join);
void ChooseUtf8Text(bool utf8);
void ChooseJoinFill(JoinFill fill);
