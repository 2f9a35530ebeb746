#include "common/RunState.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "common/Globals.h"

namespace {

// Both are initialized as constants, before any file's RunStateReset runs, in whatever
// order the files are initialized. The program has a few shares; the room is fixed.
std::array<ShareReset, 8> Shares{};
std::size_t ShareCount = 0;

}  // namespace

RunStateReset::RunStateReset(ShareReset reset) {
    if (ShareCount == Shares.size()) {
        std::fputs("kelvo: more shares of run state than their table holds\n", stderr);
        std::abort();
    }
    Shares[ShareCount++] = reset;
}

void ResetRunState() {
    ResetGlobals();
    for (std::size_t i = 0; i < ShareCount; ++i) Shares[i]();
}
