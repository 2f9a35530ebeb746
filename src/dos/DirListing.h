#pragma once
// One page of the directory list as console text.

#include <cstdint>

#include "common/PString.h"

// The packed DOS date and time of a directory entry: the date in the high word (bits 15-9
// year - 1980, 8-5 month, 4-0 day), the time in the low word (bits 15-11 hours, 10-5
// minutes, 4-0 seconds / 2).
constexpr int32_t PackDateTime(int year, int month, int day, int hour, int minute, int second = 0) {
    return static_cast<int32_t>((static_cast<uint32_t>(year - 1980) << 25) |
                                (static_cast<uint32_t>(month) << 21) |
                                (static_cast<uint32_t>(day) << 16) |
                                (static_cast<uint32_t>(hour) << 11) |
                                (static_cast<uint32_t>(minute) << 5) |
                                static_cast<uint32_t>(second / 2));
}

void ListDirectory(uint16_t first, uint8_t maxRows, uint8_t level);
PString<15> DateTimeText(int32_t time);
char AttrLetter(uint8_t attr);
