#pragma once
// The preview window: while the settings window is up, the input's first lines as the run
// will write them with the figures and the modes in force, in a single frame over rows 16
// to 24 below the settings window and its prompts, its title naming the figures and the
// modes, a mark on both borders at the line length, and while the settings window's
// question waits, the keys that switch the modes on the bottom border. Only when the host
// was told to show it; otherwise it draws nothing.
// The one object holds all the preview keeps: the window, the lines it shows and the
// figures they were made for, the input's first block and the blocks its filter works in.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/preview/PreviewText.h"
#include "platform/services/FirstBlock.h"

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
    // The lines made again for a mode the user has just switched, and drawn.
    void ShowSwitched(int16_t lineLength, uint16_t indentSize);
    // The question is answered: from the next draw on, the bottom border names no keys.
    void EndKeys();
    // Puts back what the window covered.
    void Close();
    bool IsShown() const { return Shown; }
    // Nothing read, nothing shown: as a run starts.
    void Reset();

private:
    void Draw() const;
    bool MarkShown() const;
    int MarkColumn() const;
    void DrawOnBorder(std::string_view text, uint8_t row) const;

    // Every field holds zero until a run shows the window, so that the object takes its
    // place in zeroed static storage and a run without the preview touches none of its
    // pages.
    bool Shown = false;
    bool KeysOffered = false;
    uint8_t Attr = 0;
    // Lines holds the lines for LineLength and IndentSize; until it does, the next Show
    // makes them.
    bool LinesMade = false;
    int16_t LineLength = 0;
    uint16_t IndentSize = 0;
    PreviewLines Lines;
    std::array<uint16_t, Width * Height> Saved{};
    // The input's first block as the run's first read gives it: read once, when the window
    // first opens, and reflowed again for each figure.
    std::array<uint8_t, MaxBufSizeBytes> FirstBytes{};
    FirstBlock Read;
    PreviewBlocks Blocks{};
};

// The preview's one object, for the settings window of the run.
PreviewWindow& ThePreview();
