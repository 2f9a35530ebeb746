#pragma once
// The program's own state, which outlives a run in static storage: the shared globals, the
// file variables, the directory list and its sort, the filter objects of the run and of the
// preview, the preview's input. A run in a fresh process finds all of it as it was loaded
// (zero, the sort by name), and the program relies on that; ResetRunState puts every piece
// back, so that a second run in one process (a test's) starts from the same place. The
// machine's state is not here: the host installs a fresh machine for a run, and the files
// it had go with the old one.
//
// Each file that holds a share of that state adds the reset of its share here, once, by a
// RunStateReset at namespace scope beside the state itself: the reset is linked in exactly
// when the state is, and this layer, the lowest, calls up only through what it was given.

using ShareReset = void (*)();

class RunStateReset {
public:
    explicit RunStateReset(ShareReset reset);
};

// Every share back to how a run starts: the shared globals, then each share added.
void ResetRunState();
