#pragma once
// An alert's message handed to the machine as well as drawn: a run with no one at the
// screen (keys from a script) writes it where the script can see it.

#include <string_view>

void EchoAlert(std::string_view message);
