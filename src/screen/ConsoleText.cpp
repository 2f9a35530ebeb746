#include "screen/ConsoleText.h"

#include "common/Globals.h"
#include "platform/Machine.h"

void Write(std::string_view text) { TheMachine().Con.Write(text, CurrentAttr); }

void WriteLn(std::string_view text) {
    Console& console = TheMachine().Con;
    console.Write(text, CurrentAttr);
    console.LineEnd(CurrentAttr);
}

void ClearConsole() { TheMachine().Con.Clear(CurrentAttr); }
uint8_t WhereX() { return TheMachine().Con.WhereX(); }
uint8_t WhereY() { return TheMachine().Con.WhereY(); }
void GotoXY(uint8_t x, uint8_t y) { TheMachine().Con.GotoXY(x, y); }

void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    TheMachine().Con.SetWindow(left, top, right, bottom);
}

PString<126> ReadConsoleLine() { return TheMachine().Con.ReadLine(CurrentAttr); }
