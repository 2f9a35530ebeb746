#include "screen/ConsoleText.h"

#include "common/Globals.h"
#include "platform/services/ConsoleServices.h"

void Write(std::string_view text) { ConsoleWrite(text, CurrentAttr); }

void WriteLn(std::string_view text) {
    ConsoleWrite(text, CurrentAttr);
    ConsoleLineEnd(CurrentAttr);
}

void ClearConsole() { ConsoleClear(CurrentAttr); }
uint8_t WhereX() { return ConsoleWhereX(); }
uint8_t WhereY() { return ConsoleWhereY(); }
void GotoXY(uint8_t x, uint8_t y) { ConsoleGotoXY(x, y); }

void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ConsoleSetWindow(left, top, right, bottom);
}

PString<126> ReadConsoleLine() { return ConsoleReadLine(CurrentAttr); }
