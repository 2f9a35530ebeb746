#pragma once
// The preview window: while the settings window is up, the input's first lines as the run
// will write them with the figures in force, in a single frame over rows 16 to 24 below the
// settings window and its prompts, its title naming the figures and a mark on both borders
// at the line length. Only when the host was told to show it; otherwise it draws nothing.

#include <array>
#include <cstdint>

#include "engine/preview/PreviewText.h"

class PreviewWindow {
public:
    static constexpr uint8_t Left = 1;
    static constexpr uint8_t Top = 16;
    static constexpr uint8_t Width = 80;
    static constexpr uint8_t Height = PreviewLineCount + 2;

    // Reads the input's first block, once, saves what the window covers and shows it.
    void Open(int16_t lineLength, uint16_t indentSize);
    // The lines for these figures; also the window drawn again over a window opened on it.
    void Show(int16_t lineLength, uint16_t indentSize);
    // Puts back what the window covered.
    void Close();

private:
    void Draw() const;
    void DrawTitle() const;

    bool Shown = false;
    uint8_t Attr = 0;
    // None yet: the first Show reflows.
    int16_t LineLength = -1;
    uint16_t IndentSize = 0;
    PreviewLines Lines;
    std::array<uint16_t, Width * Height> Saved{};
};
