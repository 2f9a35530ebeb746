#pragma once
// What the host was told for this run beyond the program's parameters: the text form of
// the run's two files, figures given in place of the settings dialog, and where an alert's
// message goes besides the screen.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

struct RunSettings {
    bool UnixText = false;  // the input and output files end their lines with LF alone
    std::optional<int16_t> LineLength;
    std::optional<uint16_t> IndentSize;
    std::function<void(std::string_view)> AlertEcho;  // empty: alerts are only shown
};
