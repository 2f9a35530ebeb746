#include <algorithm>
#include <array>

#include "common/AsciiCase.h"
#include "common/Globals.h"
#include "dialogs/Window.h"
#include "platform/services/Bios.h"
#include "screen/Display.h"
#include "screen/Keys.h"

void MenuWindow::OpenMenu(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr,
                          uint8_t barRow) {
    Open(left, top, right, bottom, attr);
    // No save area, no menu: the caller sees Status 99 and draws nothing over the screen.
    if (Status != 0) return;
    BarRow = barRow;
    PickRows = static_cast<uint8_t>(Height - 2);
    ShowSingle();
    SetCursorShape(32, 32);
}

void MenuWindow::DrawBar() {
    PaintAttrRun(static_cast<uint8_t>(Left + 1), static_cast<uint8_t>(Top + BarRow),
                 static_cast<uint8_t>(Width - 2), HighAttr);
}

void MenuWindow::ClearBar() {
    PaintAttrRun(static_cast<uint8_t>(Left + 1), static_cast<uint8_t>(Top + BarRow),
                 static_cast<uint8_t>(Width - 2), Attr);
}

void MenuWindow::BarUp() {
    if (BarRow == 1) return;
    ClearBar();
    --BarRow;
    DrawBar();
}

void MenuWindow::BarDown() {
    if (BarRow >= PickRows) return;
    ClearBar();
    ++BarRow;
    DrawBar();
}

void MenuWindow::SetPickRows(uint8_t rows) {
    PickRows = rows;
    // A page with nothing on it keeps the bar on its first row.
    BarRow = std::clamp(BarRow, uint8_t{1}, std::max(rows, uint8_t{1}));
}

TitleStr MenuWindow::ReadPick(uint8_t count) {
    TitleStr pick;
    if (Status != 0) return pick;
    // The row read back is Width - 1 cells long, so no more can be handed out.
    count = std::min(count, static_cast<uint8_t>(Width - 1));
    for (;;) {
        DrawBar();
        const uint8_t key = GetKey();
        // A row below those that hold something (a page's end) has nothing to hand back.
        if (key == KeyChar::Enter && !ExtendedKey && BarRow > PickRows) continue;
        if (key == KeyChar::Enter && !ExtendedKey) {
            // The text comes from the screen itself: whatever the caller wrote on the bar's
            // row, blanks included.
            std::array<uint16_t, ScreenColumns> cells{};
            SaveRect(cells.data(), static_cast<uint8_t>(Left + 1), static_cast<uint8_t>(Top + BarRow),
                     static_cast<uint8_t>(Width - 1), 1);
            for (uint8_t i = 0; i < count; ++i) pick.Append(static_cast<char>(cells[i] & 0xFF));
            return pick;
        }
        if (EscPressed) return pick;
        if (ExtendedKey && key == static_cast<uint8_t>(ScanCode::Up)) {
            BarUp();
        } else if (ExtendedKey && key == static_cast<uint8_t>(ScanCode::Down)) {
            BarDown();
        } else {
            pick.Append(static_cast<char>(key));
            return pick;
        }
    }
}

char MenuWindow::ReadChoice(uint8_t count) {
    if (Status != 0) return 0;
    char choice = 0;
    do {
        const TitleStr pick = ReadPick(count);
        if (EscPressed) return 0;
        if (pick.Empty()) {
            choice = 0;
        } else if (pick.Length() == 1) {
            choice = UpperAscii(pick.At(1));
        } else {
            choice = UpperAscii(pick.At(std::min<std::size_t>(std::max<uint8_t>(count, 1), pick.Length())));
        }
        // An extended key other than Up and Down names no option; the next key is read.
    } while (ExtendedKey);
    return choice;
}

void MenuWindow::CloseMenu() {
    RestoreCursorShape();
    Close();
}
