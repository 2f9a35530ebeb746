#pragma once
// The limits of the two figures: what the settings dialog accepts, and what the reflow and
// the refill hold a figure given on the command line to.

#include <cstdint>

inline constexpr int16_t MinWrapLength = 11;
inline constexpr int16_t MaxWrapLength = 255;
inline constexpr uint16_t MaxIndentSize = 10;
