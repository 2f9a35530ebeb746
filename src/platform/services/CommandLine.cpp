#include "platform/services/CommandLine.h"

#include "platform/machine/Machine.h"

int ParamCount() { return static_cast<int>(TheMachine().Params.size()); }

std::string_view ParamStr(int index) {
    const auto& params = TheMachine().Params;
    if (index < 1 || index > static_cast<int>(params.size())) return {};
    return params[static_cast<std::size_t>(index - 1)];
}

const RunOptions& TheRunOptions() { return TheMachine().Options; }
