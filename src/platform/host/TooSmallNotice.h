#pragma once
// What a terminal too small for the 80 x 25 screen shows instead: the size needed and the
// size it has, in as many words as fit. Pure, so that every size can be tested.

#include <string>
#include <vector>

// The notice's lines for a terminal of columns x rows, each at most columns wide and at
// most rows of them: the whole sentence when it fits, wrapped at blanks, else a shorter
// form. Both sizes are always there while the terminal has the cells for the shortest
// form; a terminal smaller still shows as much of that as it can.
std::vector<std::string> TooSmallNotice(int neededColumns, int neededRows, int columns, int rows);
