#include "engine/FilterObjects.h"

#include <memory>
#include <new>

#include "common/RunState.h"

namespace {

FilterObjects Run;
FilterObjects Preview;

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
    Preview.Reflow = Reformatter();
    Renew(Preview.Refill);
}
const RunStateReset FilterObjectsReset(ResetFilterObjects);

}  // namespace

FilterObjects& RunFilters() { return Run; }
FilterObjects& PreviewFilters() { return Preview; }
