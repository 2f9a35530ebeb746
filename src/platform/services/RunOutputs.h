#pragma once
// What the host learns from DOS once the run is over, and asks of it as a signal or a crash
// ends the process: the created files the run kept under their temporary names, and the
// removal of the ones not yet committed. The host reaches the DOS state only this way.

#include <vector>

#include "platform/services/DosTypes.h"

// Each created file that did not take its name at its close.
const std::vector<KeptOutput>& DosKeptOutputs();
// Each output written in place whose old bytes went back since the last call.
std::vector<WrittenBackOutput> DosOutputsWrittenBack();
// Removes every created file not yet committed. Only async-signal-safe calls: a signal or
// crash handler calls it just before the process ends.
void DosRemoveUncommitted();
