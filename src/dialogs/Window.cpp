#include "dialogs/Window.h"

#include <algorithm>

#include "common/Globals.h"
#include "platform/services/Bios.h"
#include "platform/services/HeapServices.h"
#include "screen/Alerts.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"
#include "screen/Frames.h"

namespace {

constexpr std::size_t MaxFrameText = 80;

// The whole product: cut to 16 bits, an oversized rectangle would be granted a block too
// small for the cells it covers. CheckedAlloc refuses what one heap block cannot hold.
int32_t SaveAreaBytes(const Window& window) { return window.Width * window.Height * 2; }

// The console cursor is counted from the window in force, so the frame row is reached by
// widening the console window to the whole rectangle for the one write.
void WriteOnFrameRow(const Window& window, std::string_view text, uint8_t column, uint8_t row) {
    SetConsoleWindow(window.Left, window.Top, static_cast<uint8_t>(window.Left + window.Width - 1),
                     static_cast<uint8_t>(window.Top + window.Height - 1));
    GotoXY(static_cast<uint8_t>(column - window.Left + 1), static_cast<uint8_t>(row - window.Top + 1));
    Write(text);
}

void SetConsoleToInside(const Window& window) {
    SetConsoleWindow(static_cast<uint8_t>(window.Left + 1), static_cast<uint8_t>(window.Top + 1),
                     static_cast<uint8_t>(window.Left + window.Width - 2),
                     static_cast<uint8_t>(window.Top + window.Height - 2));
}

void Show(Window& window, char style) {
    // Without a save area the frame still goes up, over the screen as it stands: there is
    // nothing to put back later, so the inside is not blanked either.
    if (window.SaveArea != nullptr) {
        SaveAndClearRect(window.SaveArea, window.Left, window.Top, window.Width, window.Height, window.Attr);
    }
    DrawFrame(style, style, window.Left, window.Top, window.Width, window.Height, window.Attr);
    SetConsoleToInside(window);
}

}  // namespace

uint8_t HighAttrOf(uint8_t attr) {
    // The colour adapter's reverse video: foreground and background swap, while the
    // intensity and blink bits are dropped so the bar never blinks.
    return static_cast<uint8_t>(((attr & 7) << 4) | ((attr >> 4) & 7));
}

void Window::Open(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr) {
    SavedX = WhereX();
    SavedY = WhereY();
    SavedAttr = CurrentAttr;
    Left = left;
    Top = top;
    Width = static_cast<uint8_t>(right - left);
    Height = static_cast<uint8_t>(bottom - top);
    Attr = attr;
    HighAttr = HighAttrOf(attr);
    CurrentAttr = attr;
    SaveArea = static_cast<uint16_t*>(CheckedAlloc(SaveAreaBytes(*this)));
}

void Window::ShowDouble() { Show(*this, 'D'); }

void Window::ShowSingle() { Show(*this, 'S'); }

void Window::SetTitle(std::string_view text) {
    std::string_view title = text.substr(0, std::min({text.size(), MaxFrameText, std::size_t{Width}}));
    const uint8_t halfSpare = static_cast<uint8_t>((Width - title.size()) / 2);
    // The start sits one column left of the exact centre; a title too wide for that starts
    // on the corner.
    const uint8_t column = halfSpare >= 1 ? static_cast<uint8_t>(Left + halfSpare - 1) : Left;
    WriteOnFrameRow(*this, title, column, Top);
    SetConsoleToInside(*this);
}

void Window::SetFooter(std::string_view text) {
    std::string_view footer = text.substr(0, std::min(text.size(), MaxFrameText));
    uint8_t column = 0;
    if (footer.size() + 1 >= Width) {
        // A footer that reached the bottom-right corner would make the console scroll the
        // whole rectangle up one row; it is kept between the two corners instead.
        footer = footer.substr(0, static_cast<std::size_t>(std::max(Width - 2, 0)));
        column = static_cast<uint8_t>(Left + 1);
    } else {
        const uint8_t halfSpare = static_cast<uint8_t>((Width - footer.size()) / 2);
        column = static_cast<uint8_t>(Left + halfSpare - 1);
    }
    WriteOnFrameRow(*this, footer, column, static_cast<uint8_t>(Top + Height - 1));
    SetConsoleToInside(*this);
}

void Window::Close() {
    if (SaveArea != nullptr) {
        RestoreRect(SaveArea, Left, Top, Width, Height);
        HeapFree(SaveArea, static_cast<uint16_t>(SaveAreaBytes(*this)));
        // The block is back on the heap; forgetting it keeps a stray second Close from
        // handing the same block back twice.
        SaveArea = nullptr;
    }
    SetConsoleWindow(1, 1, ScreenColumns, ScreenRows);
    CurrentAttr = SavedAttr;
    GotoXY(SavedX, SavedY);
}
