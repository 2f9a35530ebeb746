#pragma once
// What the machine itself is told of the run by the host that builds it, beyond the run's
// options (RunTypes.h): whether anyone reads keys, and where an alert's message goes
// besides the screen. Neither comes from an option: the host knows them from how the
// process was started.

#include <functional>
#include <string_view>

struct RunSettings {
    bool FilterRun = false;  // standard input and output carry the text: no one reads keys
    std::function<void(std::string_view)> AlertEcho;  // empty: alerts are only shown
};
