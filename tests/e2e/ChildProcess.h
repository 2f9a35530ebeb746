#pragma once
// What the harness's two ways of running the binary share: the child's command line and
// environment, built before the fork, and the reading of its exit status.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Harness.h"

namespace e2e {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline);
ExitStatus StatusOf(int waitStatus);

// Everything exec needs, built before the fork: after it the child only calls exec.
struct ChildCommand {
    std::vector<std::string> Args;
    std::vector<std::string> Env;
    std::vector<char*> Argv;
    std::vector<char*> Envp;
    std::optional<unsigned long> FileSizeLimitBytes;
    std::vector<int> IgnoredSignals;
    bool OneProcessor = false;
    std::vector<int> ClosedDescriptors;
    std::optional<uid_t> User;
    std::string StdinFrom;
    std::string StdoutTo;
    bool StdoutReaderGone = false;
    bool InBackground = false;

    explicit ChildCommand(const KelvoRun& run);
};

// In the child, between fork and exec: no core files, the run's limits and ignored
// signals, the working folder, the user, exec.
[[noreturn]] void ExecChild(ChildCommand& command, const std::string& dir);

// In the child, in place of ExecChild: what a job-control shell does. The program runs in
// a child of its own, in a new process group that it makes the terminal's foreground
// group; its pid goes to reportFd; this process waits for it to end and ends the same way.
[[noreturn]] void ExecAsJob(ChildCommand& command, const std::string& dir, int reportFd);

}  // namespace e2e
