#pragma once
// The console text facility: plain text written at the cursor, confined to a window of the
// screen, wrapping at its right edge and scrolling at its bottom; and line input with echo.
// It draws into video memory and shares the hardware cursor with the BIOS calls, as the
// console of a DOS machine does.

#include <cstdint>
#include <string_view>

#include "common/PString.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/Seams.h"
#include "platform/services/VideoTypes.h"

class Console {
public:
    static constexpr int MaxLineInput = 126;

    // The parts of the machine the console works on; each must live as long as it.
    Console(VideoMemory& video, CursorState& cursor, Keyboard& keys, Renderer& screen)
        : Video(video), Cursor(cursor), Keys(keys), Screen(screen) {}

    // 1-based, inclusive; moves the cursor to the window's top-left cell.
    void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    void Write(std::string_view text, uint8_t attr);
    void LineEnd(uint8_t attr);
    void Clear(uint8_t attr);
    // Cursor relative to the window, 1-based.
    uint8_t WhereX() const;
    uint8_t WhereY() const;
    void GotoXY(uint8_t x, uint8_t y);
    // One typed line, echoed at the cursor in attr. At the end of scripted input the line
    // is empty.
    PString<MaxLineInput> ReadLine(uint8_t attr);

    uint8_t Left() const { return WinLeft; }
    uint8_t Top() const { return WinTop; }
    uint8_t Right() const { return WinRight; }
    uint8_t Bottom() const { return WinBottom; }

private:
    void PutChar(char c, uint8_t attr);
    void ScrollUp(uint8_t attr);

    VideoMemory& Video;
    CursorState& Cursor;
    Keyboard& Keys;
    Renderer& Screen;  // for the bell
    uint8_t WinLeft = 1, WinTop = 1, WinRight = 80, WinBottom = 25;
};
