#pragma once
// The state behind the DOS services: the drives over the host file system, the open
// handles and the search under way.

#include <memory>
#include <string>

#include "platform/services/Dos.h"

class DosState {
public:
    // hostRoot is drive C:; hostCurrentDir (absolute, inside hostRoot) the current
    // directory, or empty for the root.
    DosState(std::string hostRoot, std::string hostCurrentDir);
    ~DosState();
    DosState(const DosState&) = delete;
    DosState& operator=(const DosState&) = delete;

    struct Impl;
    Impl& Get() { return *State; }

private:
    std::unique_ptr<Impl> State;
};
