#pragma once
// Plain console text in CurrentAttr, as the program writes its prompts and messages.

#include <cstdint>
#include <string_view>

#include "common/PString.h"

void Write(std::string_view text);
void WriteLn(std::string_view text = {});
void ClearConsole();
uint8_t WhereX();
uint8_t WhereY();
void GotoXY(uint8_t x, uint8_t y);
void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// One line of console input (at most 126 characters), echoed at the cursor.
PString<126> ReadConsoleLine();
