#pragma once
// The console text facility the program writes its prompts and messages through: a text
// window over video memory that wraps and scrolls, and a line input echoed at the cursor.
// Colours come from the caller, as the program keeps its own current attribute.

#include <cstdint>
#include <string_view>

#include "common/PString.h"

void ConsoleWrite(std::string_view text, uint8_t attr);
void ConsoleLineEnd(uint8_t attr);
void ConsoleClear(uint8_t attr);
uint8_t ConsoleWhereX();
uint8_t ConsoleWhereY();
void ConsoleGotoXY(uint8_t x, uint8_t y);
void ConsoleSetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// At most 126 characters; Enter ends the line, Esc empties it.
PString<126> ConsoleReadLine(uint8_t attr);
