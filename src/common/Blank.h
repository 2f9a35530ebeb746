#pragma once
// The blank: the byte between the words the reflow breaks lines at, the padding of fields
// and the fill of cleared cells.

#include <cstdint>

inline constexpr uint8_t Blank = ' ';
