#pragma once
// The block filters' objects, the reflow's and the refill's, in static storage, never the
// heap's: each holds zero before its first step, as Init relies on. A process makes one run
// at a time, the program's or a filter run, and that run has one pair. The preview, drawn
// while the run's figures are chosen, has a pair of its own, made at its first use, so that
// it leaves the run's as it was.

#include "engine/refill/Refiller.h"
#include "engine/reflow/Reformatter.h"
#include "platform/services/RunTypes.h"

struct FilterObjects {
    Reformatter Reflow;
    Refiller Refill;
};

FilterObjects& RunFilters();
FilterObjects& PreviewFilters();

// The pair's filter of join mode or of the reflow.
BlockFilter& FilterOf(FilterObjects& objects, bool join);
// The pair's filter of the mode the options hold, set up with the figures given, as its Init
// sets it up once the figures are known.
BlockFilter& SetUpFilter(FilterObjects& objects, int16_t lineLength, uint16_t indentSize,
                         const RunOptions& options);
