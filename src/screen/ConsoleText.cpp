#include "screen/ConsoleText.h"

#include "common/Blank.h"
#include "common/Globals.h"
#include "platform/services/Bios.h"
#include "platform/services/ConsoleServices.h"
#include "platform/services/Dos.h"

void Write(std::string_view text) { ConsoleWrite(text, CurrentAttr); }

void WriteLn(std::string_view text) {
    ConsoleWrite(text, CurrentAttr);
    ConsoleLineEnd(CurrentAttr);
}

void WriteName(std::string_view name) { ConsoleWrite(DosNameForScreen(name).View(), CurrentAttr); }

void ClearConsole() { ConsoleClear(CurrentAttr); }

// INT 10h function 9 writes the blanks and leaves the cursor where it is, so nothing
// wraps or scrolls.
void ClearToRowEnd() {
    const BiosCursor cursor = BiosReadCursor();
    // The column counts from 0: at 79 one blank is written, while at 80 or more the subtraction
    // would give zero or wrap to a huge count.
    if (cursor.Column >= ScreenColumns) return;
    BiosWriteCharAttr(Blank, CurrentAttr, static_cast<uint16_t>(ScreenColumns - cursor.Column));
}

// The BIOS write goes on from row to row and stops at the page's end.
void ClearToScreenEnd() {
    const BiosCursor cursor = BiosReadCursor();
    const int cells = (ScreenRows - cursor.Row) * ScreenColumns - cursor.Column;
    if (cells <= 0) return;
    BiosWriteCharAttr(Blank, CurrentAttr, static_cast<uint16_t>(cells));
}

void WriteFreshLn(std::string_view text) {
    Write(text);
    // This must come before WriteLn, which takes the cursor off the row.
    ClearToRowEnd();
    WriteLn();
    ClearToRowEnd();
}

uint8_t WhereX() { return ConsoleWhereX(); }
uint8_t WhereY() { return ConsoleWhereY(); }
void GotoXY(uint8_t x, uint8_t y) { ConsoleGotoXY(x, y); }

void SetConsoleWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ConsoleSetWindow(left, top, right, bottom);
}

PString<126> ReadConsoleLine() { return ConsoleReadLine(CurrentAttr); }
