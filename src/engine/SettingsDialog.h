#pragma once
// The line settings dialog shown before the run: the present line length and indent, and
// Y to change them.

#include <cstdint>
#include <string_view>

// Shows the dialog and leaves the figures chosen in lineLength and indentSize (they come
// in as the starting figures). EscPressed tells whether the user quit. The indent's field
// offers indentOffered, the mode's own default.
void LineSettingsDialog(int16_t& lineLength, uint16_t& indentSize, std::string_view indentOffered = "5");
