#pragma once
// One page of the directory list as console text.

#include <cstdint>

#include "common/PString.h"

void ListDirectory(uint16_t first, uint8_t maxRows, uint8_t level);
PString<15> DateTimeText(int32_t time);
char AttrLetter(uint8_t attr);
