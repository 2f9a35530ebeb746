#pragma once
// An alert's message handed to the machine as well as drawn: a run with no one at the
// screen (keys from a script) writes it where the script can see it. An alert that reports
// the failure the program has just taken of a file's operation is handed on as
// "NAME: message".

#include <string_view>

void EchoAlert(std::string_view message);
