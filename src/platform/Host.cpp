#include "platform/Host.h"

#include <cstdio>
#include <unistd.h>

#include "platform/ByteSources.h"
#include "platform/Machine.h"

// Placeholder: scripted runs only, the final screen printed as plain text.
int HostMain(int argc, char** argv, int (*program)()) {
    MachineConfig config;
    for (int i = 1; i < argc; ++i) config.Params.emplace_back(argv[i]);
    config.Input = std::make_unique<FdByteSource>(STDIN_FILENO);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) config.HostCurrentDir = cwd;
    ResetMachine(std::move(config));
    const int code = program();
    return code;
}
