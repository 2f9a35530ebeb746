#include "engine/FilterObjects.h"

#include "common/RunState.h"

namespace {

FilterObjects Run;
FilterObjects Preview;

void ResetFilterObjects() {
    Run.Reflow = Reformatter();
    Run.Refill = Refiller();
    Preview.Reflow = Reformatter();
    Preview.Refill = Refiller();
}
const RunStateReset FilterObjectsReset(ResetFilterObjects);

}  // namespace

FilterObjects& RunFilters() { return Run; }
FilterObjects& PreviewFilters() { return Preview; }
