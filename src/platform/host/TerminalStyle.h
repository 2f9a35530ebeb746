#pragma once
// How a PC text-mode attribute byte looks on a terminal. Pure functions, so the mapping is
// checked without a terminal.
//
// The attribute byte: bits 0-3 foreground (bit 3 the intensity bit), bits 4-6 background,
// bit 7 blink, which we show as a bright background, as the adapter does with blinking
// switched off.

#include <cstdint>

// The CGA palette orders its colours blue, green, red from bit 0 up (1 blue, 4 red, 6
// brown); ANSI orders them red, green, blue (1 red, 4 blue). Bit 3, the intensity bit,
// maps to the bright half of the 16-colour palette in both.
constexpr uint8_t PcToAnsiColour(uint8_t pcColour) {
    return static_cast<uint8_t>(((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2) |
                                (pcColour & 8));
}

struct CellStyle {
    int Foreground = -1;  // ANSI colour index; -1 on the monochrome adapter
    int Background = -1;
    bool Bold = false;
    bool Reverse = false;
    bool Underline = false;

    constexpr bool operator==(const CellStyle&) const = default;
};

// On a colour terminal. With 16 colours or more each nibble has its own colour; with fewer,
// a bright foreground is drawn bold and a bright background as its dark half.
constexpr CellStyle ColourCellStyle(uint8_t attr, int terminalColours) {
    const auto foreground = static_cast<uint8_t>(attr & 0x0F);
    const auto background = static_cast<uint8_t>(((attr >> 4) & 0x07) | ((attr & 0x80) >> 4));
    CellStyle style;
    if (terminalColours >= 16) {
        style.Foreground = PcToAnsiColour(foreground);
        style.Background = PcToAnsiColour(background);
    } else {
        style.Foreground = PcToAnsiColour(foreground & 7);
        style.Background = PcToAnsiColour(background & 7);
        style.Bold = (foreground & 8) != 0;
    }
    return style;
}

// On the monochrome adapter only four looks exist: normal, reverse (any background),
// bright (the intensity bit) and underline (foreground 1, the MDA's underline colour).
constexpr CellStyle MonoCellStyle(uint8_t attr) {
    CellStyle style;
    style.Reverse = (attr & 0x70) != 0;
    style.Bold = (attr & 0x08) != 0;
    style.Underline = (attr & 0x07) == 1;
    return style;
}
