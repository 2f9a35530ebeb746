// Placeholder
#include "screen/Display.h"
void SetupDisplay() {}
uint16_t GetCursorShape() { return 0; }
void SetCursorShape(uint8_t, uint8_t) {}
void RestoreCursorShape() {}
void RetraceWait() {}
uint16_t CellOffset(uint8_t column, uint8_t row) { return static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2); }
void PutCell(uint16_t, uint8_t, uint8_t, bool) {}
void SaveAndClearRect(uint16_t*, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void SaveRect(uint16_t*, uint8_t, uint8_t, uint8_t, uint8_t) {}
void RestoreRect(const uint16_t*, uint8_t, uint8_t, uint8_t, uint8_t) {}
void PaintAttrRun(uint8_t, uint8_t, uint8_t, uint8_t) {}
