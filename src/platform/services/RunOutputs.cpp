/*
 * Forwards the host's end-of-run calls: kept outputs are read from the machine's DOS state, the
 * rest goes to dosfs functions.
 */
#include "platform/services/RunOutputs.h"

#include "platform/dosfs/InPlaceCopy.h"
#include "platform/dosfs/UncommittedFile.h"
#include "platform/machine/Machine.h"

const std::vector<KeptOutput>& DosKeptOutputs() { return TheMachine().Dos.KeptOutputs(); }

std::vector<WrittenBackOutput> DosOutputsWrittenBack() { return TakeWrittenBack(); }

void DosRemoveUncommitted() { RemoveUncommittedFiles(); }
