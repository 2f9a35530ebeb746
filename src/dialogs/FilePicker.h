#pragma once
// The file picker: a directory listed in a window with a highlight bar, pages and an
// options menu for the sort order and another directory.

#include "common/PString.h"

TitleStr PickFile();
void OptionsMenu();
