#pragma once
// One page of the directory list as console text.

#include <cstdint>

#include "common/PString.h"
#include "platform/services/Dos.h"

// The time stamp of a list entry: the packed DOS date in the high word, the packed time in
// the low word, so that one comparison orders entries by date and then by time.
constexpr int32_t PackDateTime(int year, int month, int day, int hour, int minute, int second = 0) {
    return static_cast<int32_t>((static_cast<uint32_t>(PackDosDate(year, month, day)) << 16) |
                                PackDosTime(hour, minute, second));
}

void ListDirectory(uint16_t first, uint8_t maxRows, uint8_t level);
PString<15> DateTimeText(int32_t time);
char AttrLetter(uint8_t attr);
