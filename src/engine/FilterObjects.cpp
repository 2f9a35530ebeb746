#include "engine/FilterObjects.h"

#include <memory>
#include <new>

#include "common/RunState.h"

namespace {

FilterObjects Run;
// The preview's pair is made at its first use: a run without the preview never writes
// its pages (a refill's buffers and lines, a reflow's line), so they take no memory.
alignas(FilterObjects) unsigned char PreviewStorage[sizeof(FilterObjects)];
FilterObjects* Preview = nullptr;

// Made again in place, default-initialised rather than value-initialised: the refill's
// buffers, never read before written, are left as they are, so that their pages are not
// written at every run's start but only taken by a run in join mode.
void Renew(Refiller& refill) {
    std::destroy_at(&refill);
    ::new (static_cast<void*>(&refill)) Refiller;
}

void ResetFilterObjects() {
    Run.Reflow = Reformatter();
    Renew(Run.Refill);
    if (Preview == nullptr) return;
    Preview->Reflow = Reformatter();
    Renew(Preview->Refill);
}
const RunStateReset FilterObjectsReset(ResetFilterObjects);

}  // namespace

FilterObjects& RunFilters() { return Run; }
FilterObjects& PreviewFilters() {
    if (Preview == nullptr) Preview = ::new (static_cast<void*>(PreviewStorage)) FilterObjects;
    return *Preview;
}

BlockFilter& FilterOf(FilterObjects& objects, bool join) {
    return join ? static_cast<BlockFilter&>(objects.Refill) : objects.Reflow;
}

BlockFilter& SetUpFilter(FilterObjects& objects, int16_t lineLength, uint16_t indentSize,
                         const RunOptions& options) {
    if (options.Join) {
        objects.Refill.SetupRefill(lineLength, indentSize, options);
    } else {
        objects.Reflow.LineLength = lineLength;
        objects.Reflow.SetupReflow(lineLength, indentSize, options.Utf8);
    }
    return FilterOf(objects, options.Join);
}
