/*
 * Reads and changes the parameters and options held in the machine object, so a choice made here
 * shows through a reference TheRunOptions gave out earlier.
 */
#include "platform/services/CommandLine.h"

#include "platform/machine/Machine.h"

int ParamCount() { return static_cast<int>(TheMachine().Params.size()); }

std::string_view ParamStr(int index) {
    const auto& params = TheMachine().Params;
    // With two parameters, 1 and 2 give text; 0, 3 and negative numbers give an empty view.
    if (index < 1 || index > static_cast<int>(params.size())) return {};
    return params[static_cast<std::size_t>(index - 1)];
}

const RunOptions& TheRunOptions() { return TheMachine().Options; }

void ChooseLineFigures(int16_t lineLength, uint16_t indentSize) {
    TheMachine().Options.LineLength = lineLength;
    TheMachine().Options.IndentSize = indentSize;
}

void ChooseJoinMode(bool join) { TheMachine().Options.Join = join; }

void ChooseUtf8Text(bool utf8) { TheMachine().Options.Utf8 = utf8; }

void ChooseJoinFill(JoinFill fill) { TheMachine().Options.Fill = fill; }
