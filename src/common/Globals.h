#pragma once
// The program's shared globals. Every operation that reports a result leaves it in Status,
// and the key flags tell a caller how the last key read ended, so a caller reads them after
// the call instead of taking a result from each one.

#include <cstdint>

inline uint8_t Status = 0;
inline bool EscPressed = false;
inline bool ExtendedKey = false;
// The attribute in which console text is written.
inline uint8_t CurrentAttr = 7;

// Set once by SetupDisplay.
inline uint16_t VideoSegment = 0;
inline uint8_t ListColor = 0;
inline uint8_t EditColor = 0;
inline uint16_t SavedCursorShape = 0;

// Status values with a fixed meaning across the program.
inline constexpr uint8_t StatusOutOfMemory = 99;
inline constexpr uint8_t StatusFileError = 127;
// A text longer than the field it is given: the line editor refuses it, and the centred
// writer writes it whole past the field.
inline constexpr uint8_t StatusTextTooLong = 1;
// The line editor was left with its exit key; the text holds what was typed until then.
inline constexpr uint8_t StatusEditExitKey = 2;
// DrawFrame's refusals, in the order it checks its arguments.
inline constexpr uint8_t StatusFrameRow = 1;
inline constexpr uint8_t StatusFrameColumn = 2;
inline constexpr uint8_t StatusFrameWidth = 3;
// A height below 2 or past 25 still gets the two top corners; a frame that runs past
// row 25 gets nothing.
inline constexpr uint8_t StatusFrameHeight = 4;

// The shared globals as the program is loaded, before its first start-up step; the first
// share of ResetRunState (RunState.h).
inline void ResetGlobals() {
    Status = 0;
    EscPressed = false;
    ExtendedKey = false;
    CurrentAttr = 7;
    VideoSegment = 0;
    ListColor = 0;
    EditColor = 0;
    SavedCursorShape = 0;
}
