#pragma once
// The block filters' objects, the reflow's and the refill's, in static storage, never the
// heap's: each holds zero before its first step, as Init relies on. A process makes one run
// at a time, the program's or a filter run, and that run has one pair. The preview, drawn
// while the run's figures are chosen, has a pair of its own, made at its first use, so that
// it leaves the run's as it was.

#include "engine/refill/Refiller.h"
#include "engine/reflow/Reformatter.h"

struct FilterObjects {
    Reformatter Reflow;
    Refiller Refill;
};

FilterObjects& RunFilters();
FilterObjects& PreviewFilters();
