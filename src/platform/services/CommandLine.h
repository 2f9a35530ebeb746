#pragma once
// The program's command line, as DOS keeps it in the program segment prefix.

#include <cstdint>
#include <string_view>

#include "common/JoinFill.h"

// The command line: parameter 1 and 2 are the input and output names.
int ParamCount();
std::string_view ParamStr(int index);

// Line settings the host was given ahead of the parameters, to be used as the settings
// dialog would have returned them. Sets the figures that were given (the others keep the
// values passed in) and returns true when any was; false leaves both untouched.
bool GivenLineSettings(int16_t& lineLength, uint16_t& indentSize);

// The reflow's modes the host was told to run in; both off is the reflow the program
// knows, every line a paragraph and every byte a column.
struct ReflowModes {
    bool Join = false;  // hard-wrapped lines are joined into paragraphs first
    bool Utf8 = false;  // the text is UTF-8, every length counted in display columns
    JoinFill Fill = JoinFill::Even;  // how join mode fills the lines
};
ReflowModes GivenReflowModes();

// True when the host was told to show the input's first lines reflowed while the settings
// window is up, in a run with someone at the terminal to see them.
bool PreviewWanted();

// True when the host was told to answer Y to the question before a file is replaced.
bool ReplaceAnsweredYes();
