#include <gtest/gtest.h>

#include "platform/host/TerminalStyle.h"

// The attribute mapping is pure, so the compiler checks it.

// PC order is blue, green, red from bit 0; ANSI is red, green, blue.
static_assert(PcToAnsiColour(0) == 0);    // black
static_assert(PcToAnsiColour(1) == 4);    // blue
static_assert(PcToAnsiColour(2) == 2);    // green
static_assert(PcToAnsiColour(3) == 6);    // cyan
static_assert(PcToAnsiColour(4) == 1);    // red
static_assert(PcToAnsiColour(5) == 5);    // magenta
static_assert(PcToAnsiColour(6) == 3);    // brown: ANSI yellow
static_assert(PcToAnsiColour(7) == 7);    // light grey
static_assert(PcToAnsiColour(9) == 12);   // light blue
static_assert(PcToAnsiColour(12) == 9);   // light red
static_assert(PcToAnsiColour(14) == 11);  // yellow
static_assert(PcToAnsiColour(15) == 15);  // white

// Sixteen colours or more: both nibbles keep their own colour; bit 7 brightens the background.
static_assert(ColourCellStyle(0x07, 256) == CellStyle{7, 0});
static_assert(ColourCellStyle(0x1F, 256) == CellStyle{15, 4});
static_assert(ColourCellStyle(0x47, 16) == CellStyle{7, 1});
static_assert(ColourCellStyle(0x70, 256) == CellStyle{0, 7});
static_assert(ColourCellStyle(0xC0, 256) == CellStyle{0, 9});
// Eight colours: a bright foreground is bold, a bright background loses its brightness.
static_assert(ColourCellStyle(0x1F, 8) == CellStyle{7, 4, true});
static_assert(ColourCellStyle(0x0E, 8) == CellStyle{3, 0, true});
static_assert(ColourCellStyle(0xC4, 8) == CellStyle{1, 1});

// Monochrome: normal, reverse for any background, bold for the intensity bit, underline for
// foreground 1.
static_assert(MonoCellStyle(0x07) == CellStyle{});
static_assert(MonoCellStyle(0x70) == CellStyle{-1, -1, false, true, false});
static_assert(MonoCellStyle(0x1F) == CellStyle{-1, -1, true, true, false});
static_assert(MonoCellStyle(0x47).Reverse);
static_assert(MonoCellStyle(0x0F) == CellStyle{-1, -1, true, false, false});
static_assert(MonoCellStyle(0x01) == CellStyle{-1, -1, false, false, true});
static_assert(MonoCellStyle(0x09) == CellStyle{-1, -1, true, false, true});
static_assert(MonoCellStyle(0x87) == CellStyle{});  // blink alone changes nothing

TEST(TerminalStyle, EveryAttributeMapsIntoThePalette) {
    for (int attr = 0; attr < 256; ++attr) {
        for (const int colours : {8, 16, 256}) {
            const CellStyle style = ColourCellStyle(static_cast<uint8_t>(attr), colours);
            const int limit = colours >= 16 ? 16 : 8;
            EXPECT_TRUE(style.Foreground >= 0 && style.Foreground < limit) << attr;
            EXPECT_TRUE(style.Background >= 0 && style.Background < limit) << attr;
        }
    }
}
