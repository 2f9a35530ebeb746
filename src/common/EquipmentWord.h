#pragma once
// Bits 4-5 of the BIOS equipment word (0040:0010): the video mode the machine starts in,
// which the machine sets from its display and the program reads to find its video memory.

#include <cstdint>

inline constexpr uint16_t EquipmentVideoMask = 0x0030;
inline constexpr uint16_t EquipmentColour = 0x0020;      // 80 x 25 on a colour adapter
inline constexpr uint16_t EquipmentMonochrome = 0x0030;  // 80 x 25 on the monochrome adapter
