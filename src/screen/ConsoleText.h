#pragma once
// Plain console text in CurrentAttr, as the program writes its prompts and messages.

#include <cstdint>
#include <string_view>

#include "common/PString.h"

void Write(std::string_view text);
void WriteLn(std::string_view text = {});
// A file's DOS name as the screen shows it: a host name it holds in letters code page 437
// lacks shows each of them as "?", never its UTF-8 bytes as the code page's glyphs.
void WriteName(std::string_view name);
void ClearConsole();
// Blanks in CurrentAttr from the cursor to the end of its screen row; the cursor stays. For
// text written on the whole screen, where a shorter line must not keep the end of a longer
// one that stood there.
void ClearToRowEnd();
// Blanks in CurrentAttr from the cursor to the end of the screen; the cursor stays. For a
// last line, below which nothing older may stand.
void ClearToScreenEnd();
// Writes text and ends the line: what is left of its row is cleared first, and then the
// row the cursor moves to.
void WriteFreshLn(std::string_view text = {});
uint8_t WhereX();
uint8_t WhereY();
void GotoXY(uint8_t x, uint8_t y);
void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// One line of console input (at most 126 characters), echoed at the cursor.
PString<126> ReadConsoleLine();
