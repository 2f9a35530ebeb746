/*
 * Keeps one process-wide check for CheckBreak to run; with none installed, it does nothing.
 */
#include "platform/dosfs/BreakCheck.h"

namespace {
BreakCheckFn Installed = nullptr;
}

void InstallBreakCheck(BreakCheckFn check) { Installed = check; }

void CheckBreak() {
    if (Installed != nullptr) Installed();
}
