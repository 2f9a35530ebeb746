#include "platform/services/CommandLine.h"

#include "platform/machine/Machine.h"

int ParamCount() { return static_cast<int>(TheMachine().Params.size()); }

std::string_view ParamStr(int index) {
    const auto& params = TheMachine().Params;
    if (index < 1 || index > static_cast<int>(params.size())) return {};
    return params[static_cast<std::size_t>(index - 1)];
}

bool GivenLineSettings(int16_t& lineLength, uint16_t& indentSize) {
    const RunSettings& given = TheMachine().Settings;
    if (given.LineLength) lineLength = *given.LineLength;
    if (given.IndentSize) indentSize = *given.IndentSize;
    return given.LineLength.has_value() || given.IndentSize.has_value();
}

ReflowModes GivenReflowModes() {
    const RunSettings& given = TheMachine().Settings;
    return {given.Join, given.Utf8, given.Fill};
}

bool ReplaceAnsweredYes() { return TheMachine().Settings.ReplaceWithoutAsking; }

bool PreviewWanted() { return TheMachine().Settings.Preview; }
