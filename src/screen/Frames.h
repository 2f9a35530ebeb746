/*
 * Draws cell by cell; DrawFrame and WriteCentred report in Status, WriteWrapped by moving the
 * caller's cursor.
 */
#pragma once
// Frames and text placement straight into video memory.

#include <cstdint>
#include <string_view>

void DrawFrame(char hStyle, char vStyle, uint8_t column, uint8_t row, uint8_t width, uint8_t height,
               uint8_t attr);
void WriteCentred(std::string_view text, uint8_t column, uint8_t row, uint8_t fieldWidth, uint8_t padAttr,
                  uint8_t charAttr);
// Text that ends by exactly filling row 25 returns cursorRow 26, which a further call ignores.
void WriteWrapped(std::string_view text, uint8_t& cursorColumn, uint8_t& cursorRow, uint8_t leftColumn,
                  uint8_t rightColumn, uint8_t attr);
