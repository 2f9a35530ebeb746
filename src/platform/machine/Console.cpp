#include "platform/machine/Console.h"

#include <algorithm>

#include "common/KeyCodes.h"

void Console::SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    // A window that does not lie on the screen is ignored: the window in force stays.
    if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows || left > right || top > bottom) {
        return;
    }
    WinLeft = left;
    WinTop = top;
    WinRight = right;
    WinBottom = bottom;
    Cursor.Column = static_cast<uint8_t>(left - 1);
    Cursor.Row = static_cast<uint8_t>(top - 1);
}

void Console::ScrollUp(uint8_t attr) {
    for (int row = WinTop; row < WinBottom; ++row) {
        for (int column = WinLeft; column <= WinRight; ++column) {
            const uint32_t below = VideoMemory::OffsetOf(column, row + 1);
            Video.PokeCell(VideoMemory::OffsetOf(column, row), Video.PeekCell(below));
        }
    }
    for (int column = WinLeft; column <= WinRight; ++column) {
        Video.PokeCell(VideoMemory::OffsetOf(column, WinBottom), static_cast<uint16_t>(' ' | (attr << 8)));
    }
}

void Console::LineEnd(uint8_t attr) {
    // A cursor left outside the window (by a BIOS call) is taken back into it first.
    const int row = std::clamp<int>(Cursor.Row + 1, WinTop, WinBottom);
    Cursor.Column = static_cast<uint8_t>(WinLeft - 1);
    if (row >= WinBottom) {
        ScrollUp(attr);
        Cursor.Row = static_cast<uint8_t>(WinBottom - 1);
    } else {
        Cursor.Row = static_cast<uint8_t>(row);
    }
}

void Console::PutChar(char c, uint8_t attr) {
    const int column = std::clamp<int>(Cursor.Column + 1, WinLeft, WinRight);
    const int row = std::clamp<int>(Cursor.Row + 1, WinTop, WinBottom);
    Video.PokeCell(VideoMemory::OffsetOf(column, row),
                   static_cast<uint16_t>(static_cast<uint8_t>(c) | (attr << 8)));
    if (column < WinRight) {
        Cursor.Column = static_cast<uint8_t>(column);
        Cursor.Row = static_cast<uint8_t>(row - 1);
    } else {
        Cursor.Row = static_cast<uint8_t>(row - 1);
        LineEnd(attr);
    }
}

void Console::Write(std::string_view text, uint8_t attr) {
    // The console's own control characters: CR, LF, BS and BEL act; the rest are shown.
    for (char c : text) {
        switch (c) {
            case '\r':
                Cursor.Column = static_cast<uint8_t>(WinLeft - 1);
                break;
            case '\n': {
                const uint8_t column = Cursor.Column;
                LineEnd(attr);
                Cursor.Column = column;
                break;
            }
            case '\b':
                if (Cursor.Column + 1 > WinLeft) --Cursor.Column;
                break;
            case '\a':
                Screen.Bell();
                break;
            default:
                PutChar(c, attr);
        }
    }
}

void Console::Clear(uint8_t attr) {
    for (int row = WinTop; row <= WinBottom; ++row) {
        for (int column = WinLeft; column <= WinRight; ++column) {
            Video.PokeCell(VideoMemory::OffsetOf(column, row), static_cast<uint16_t>(' ' | (attr << 8)));
        }
    }
    Cursor.Column = static_cast<uint8_t>(WinLeft - 1);
    Cursor.Row = static_cast<uint8_t>(WinTop - 1);
}

uint8_t Console::WhereX() const { return static_cast<uint8_t>(Cursor.Column + 2 - WinLeft); }
uint8_t Console::WhereY() const { return static_cast<uint8_t>(Cursor.Row + 2 - WinTop); }

void Console::GotoXY(uint8_t x, uint8_t y) {
    const int column = WinLeft + x - 1;
    const int row = WinTop + y - 1;
    // Outside the window the call is ignored: the cursor stays where it was.
    if (x < 1 || y < 1 || column > WinRight || row > WinBottom) return;
    Cursor.Column = static_cast<uint8_t>(column - 1);
    Cursor.Row = static_cast<uint8_t>(row - 1);
}

PString<Console::MaxLineInput> Console::ReadLine(uint8_t attr) {
    PString<MaxLineInput> line;
    for (;;) {
        uint16_t key = 0;
        if (!Keys.NextKey(key)) return {};
        const auto character = static_cast<uint8_t>(key & 0xFF);
        const auto scanCode = static_cast<uint8_t>(key >> 8);
        // A key of the separate cursor block arrives as 0xE0 with its scan code: it types
        // nothing, as DOS line input drops the extended keys. A 0xE0 typed on the numeric
        // pad has scan code 0 and is a character like any other.
        if (character == KeyChar::CursorBlock && scanCode != 0) continue;
        if (character == KeyChar::Enter) return line;
        if (character == KeyChar::Backspace) {
            if (!line.Empty()) {
                line.Ref().SetLength(static_cast<uint8_t>(line.Length() - 1));
                Write("\b \b", attr);
            }
        } else if (character == KeyChar::Esc) {
            while (!line.Empty()) {
                line.Ref().SetLength(static_cast<uint8_t>(line.Length() - 1));
                Write("\b \b", attr);
            }
        } else if (character >= 32 && line.Length() < MaxLineInput) {
            line.Append(static_cast<char>(character));
            Write(std::string_view(reinterpret_cast<const char*>(&character), 1), attr);
        }
    }
}
