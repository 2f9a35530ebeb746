#pragma once
// The file picker: a directory listed in a window with a highlight bar, pages and an
// options menu for the sort order and another directory.

#include "common/PString.h"

// The name comes back whole, its directory in front: a name longer than a DOS path holds
// is refused by the file services that get it, never cut to name another file.
LongStr PickFile();
void OptionsMenu();
