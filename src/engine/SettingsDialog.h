#pragma once
// The line settings dialog shown before the run: the present line length and indent, and
// Y to change them.

#include <cstdint>

// Shows the dialog and leaves the figures chosen in lineLength and indentSize (they come
// in as the starting figures). EscPressed tells whether the user quit. The indent's field
// offers the default of the mode in force. With the preview, F3, F4 and F5 at the question
// switch join mode, the reading and the fill in the run's options, and F3 sets the indent
// to the new mode's default.
void LineSettingsDialog(int16_t& lineLength, uint16_t& indentSize);

// The figures a run goes with: the mode's defaults (line length 75; indent 5, or 0 for the
// refill, whose paragraphs carry their own layout), then those the command line gave; when
// it gave none and dialog is true, the settings dialog's, which offers the mode's indent;
// those the dialog chose go into the run's options, with the mode it leaves in force.
struct LineFigures {
    int16_t LineLength = 75;
    uint16_t IndentSize = 5;
};
LineFigures RunFigures(bool join, bool dialog);
