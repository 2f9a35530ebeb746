#pragma once
// Display set-up and direct video: the adapter and colour scheme chosen at start, the
// cursor shape, and bulk operations on rectangles of video memory.

#include <cstdint>

// The segments of video memory on the two adapters; VideoSegment holds the one in use.
inline constexpr uint16_t MonochromeSegment = 0xB000;
inline constexpr uint16_t ColourSegment = 0xB800;

void SetupDisplay();
uint16_t GetCursorShape();
void SetCursorShape(uint8_t startLine, uint8_t endLine);
void RestoreCursorShape();
void RetraceWait();
uint16_t CellOffset(uint8_t column, uint8_t row);
// The one cell write the drawing operations share; waitRetrace precedes it with
// RetraceWait.
void PutCell(uint16_t offset, uint8_t character, uint8_t attr, bool waitRetrace);
// Cell buffers hold Width x Height cells, character in the low byte, attribute high.
void SaveAndClearRect(uint16_t* buffer, uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                      uint8_t attr);
void SaveRect(uint16_t* buffer, uint8_t column, uint8_t row, uint8_t width, uint8_t height);
void RestoreRect(const uint16_t* buffer, uint8_t column, uint8_t row, uint8_t width, uint8_t height);
void PaintAttrRun(uint8_t column, uint8_t row, uint8_t count, uint8_t attr);
