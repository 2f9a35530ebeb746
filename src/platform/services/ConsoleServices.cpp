/*
 * Passes each call on to the installed machine's Con, which was built over the same video memory
 * and cursor that the BIOS calls use, so a cursor moved through one is moved for the other.
 */
#include "platform/services/ConsoleServices.h"

#include "platform/machine/Machine.h"

void ConsoleWrite(std::string_view text, uint8_t attr) { TheMachine().Con.Write(text, attr); }
void ConsoleLineEnd(uint8_t attr) { TheMachine().Con.LineEnd(attr); }
void ConsoleClear(uint8_t attr) { TheMachine().Con.Clear(attr); }
uint8_t ConsoleWhereX() { return TheMachine().Con.WhereX(); }
uint8_t ConsoleWhereY() { return TheMachine().Con.WhereY(); }
void ConsoleGotoXY(uint8_t x, uint8_t y) { TheMachine().Con.GotoXY(x, y); }

void ConsoleSetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    TheMachine().Con.SetWindow(left, top, right, bottom);
}

// Con holds the same Keyboard that BiosReadKey reads, so both draw on one stream of keys.
PString<126> ConsoleReadLine(uint8_t attr) { return TheMachine().Con.ReadLine(attr); }
