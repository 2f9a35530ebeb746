#pragma once
// Shows video memory on the real terminal through curses. Each Present hands curses the
// whole 80 x 25 screen (24 rows of it on a terminal one row short, in the middle of a
// larger one); curses sends only the cells that changed since the last one.

#include <array>
#include <cstdint>

#include "platform/host/TerminalInput.h"
#include "platform/host/TerminalSession.h"
#include "platform/machine/Seams.h"

class TerminalRenderer : public Renderer, public ResizeListener {
public:
    // Curses must have started; the looks of all 256 attributes are prepared here.
    explicit TerminalRenderer(const TerminalInfo& info);

    void Present(const VideoMemory& video, const CursorState& cursor) override;
    void Bell() override;
    // The terminal changed its size: take the new size and draw the last screen again.
    void Resize() override;
    bool ShowsNotice() const override { return NoticeShown; }

private:
    void DrawAtNewSize();
    void Draw();
    void DrawTooSmall(int rows, int columns);
    void Refresh(bool cursorVisible);
    void ShowCursor(bool visible);

    std::array<wchar_t, 256> Glyphs{};
    std::array<unsigned int, 256> GlyphLooks{};  // A_ALTCHARSET for the terminal's line graphics
    std::array<unsigned int, 256> Looks{};       // curses attributes of each PC attribute
    std::array<short, 256> Pairs{};              // colour pair of each PC attribute
    const VideoMemory* LastVideo = nullptr;
    const CursorState* LastCursor = nullptr;
    bool NeedsClear = true;
    bool NoticeShown = false;
    int CursorVisibility = -1;  // as last given to curs_set; -1 before the first call
};
