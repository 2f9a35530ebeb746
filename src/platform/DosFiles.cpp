/*
 * Builds the state behind DosState, which takes over the two host paths by move.
 */
#include "platform/DosFiles.h"

// Placeholder until the host file services land.
struct DosState::Impl {
    std::string HostRoot;
    std::string HostCurrentDir;
};

DosState::DosState(std::string hostRoot, std::string hostCurrentDir)
    : State(std::make_unique<Impl>()) {
    State->HostRoot = std::move(hostRoot);
    State->HostCurrentDir = std::move(hostCurrentDir);
}

// Defined here because deleting Impl needs its complete type.
DosState::~DosState() = default;
