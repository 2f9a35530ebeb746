#pragma once
// The host's own command-line options. They may stand anywhere, before the file names or
// behind them, until "--" ends them; the names left are the program's command line,
// parameters 1 and 2. Options of one's own may stand in KELVO_OPTIONS, read first, so that
// the command line's own win over them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/RunTypes.h"

// The options of a command line that gives none: the text form found from the input, and
// UTF-8 text (--ascii reads bytes).
inline constexpr RunOptions CommandLineDefaults{.Form = TextForm::Found, .Utf8 = true};

// What the host read: a run, with its options and the names left, or an answer in place of
// one.
struct OptionsReading {
    enum class Action { Run, Help, Version, Refuse };
    Action Then = Action::Run;
    RunOptions Options = CommandLineDefaults;
    std::vector<std::string> Params;
    std::string Problem;  // with Refuse: the one line for standard error, no line end
};

// The variable that holds options of one's own.
inline constexpr const char* OptionsVariable = "KELVO_OPTIONS";

// Reads the options of one's own (the words of given, split at blanks; no names, no "--",
// no help, version, -y or --keys there), then argv[1..argc-1]. Help and version win as soon
// as they are met on the command line (not behind "--"); the first fault ends the reading
// with Refuse, and a fault in given names the variable.
OptionsReading ParseOptions(int argc, const char* const* argv, std::string_view given = {});

// What -h and -V print, each ending with a line end.
std::string_view UsageText();
std::string VersionText();

// For help, the version or a refusal: prints it where it belongs and returns the exit
// status (0, or 2 for a refusal). Not for Run.
int AnswerWithoutRun(const OptionsReading& reading);
