#include <algorithm>

#include "common/Globals.h"
#include "dialogs/Window.h"
#include "screen/Frames.h"
#include "screen/Keys.h"

namespace {

constexpr std::size_t MaxText = 255;

}  // namespace

void TextWindow::OpenText(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t margin,
                          uint8_t attr) {
    Open(left, top, right, bottom, attr);
    // The whole window shows in the swapped colours; console text keeps the colours given.
    Attr = HighAttr;
    Margin = margin;
    TextColumn = static_cast<uint8_t>(Left + Margin);
    TextRow = static_cast<uint8_t>(Top + Margin);
    ShowDouble();
}

void TextWindow::WriteText(std::string_view text, bool noWait) {
    // The region's right column is Left + Width - Margin: with the margin of 2 the text may
    // fill the last inside column.
    WriteWrapped(text.substr(0, std::min(text.size(), MaxText)), TextColumn, TextRow,
                 static_cast<uint8_t>(Left + Margin), static_cast<uint8_t>(Left + Width - Margin), HighAttr);
    if (noWait) return;
    for (;;) {
        const uint8_t key = GetKey();
        if ((key == KeyChar::Enter && !ExtendedKey) || EscPressed) return;
    }
}

void TextWindow::NewLine(uint8_t count) {
    TextColumn = static_cast<uint8_t>(Left + Margin);
    TextRow = static_cast<uint8_t>(TextRow + count);
}

void TextWindow::CloseText() { Close(); }
