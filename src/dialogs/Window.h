#pragma once
// The window object in its three kinds: a framed rectangle that saves and restores the
// cells it covers; a menu with a highlight bar; a text window with word-wrapped text.
// Each kind extends the one before it by fields only; every operation is statically bound.

#include <cstdint>
#include <string_view>

#include "common/PString.h"
#include "dialogs/NumericPrompt.h"

uint8_t HighAttrOf(uint8_t attr);

struct Window {
    uint8_t Left = 0;
    uint8_t Top = 0;
    uint8_t Width = 0;
    uint8_t Height = 0;
    uint8_t Attr = 0;
    uint8_t HighAttr = 0;
    uint8_t SavedX = 0;
    uint8_t SavedY = 0;
    uint8_t SavedAttr = 0;
    uint16_t* SaveArea = nullptr;

    void Open(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr);
    void ShowDouble();
    void ShowSingle();
    void SetTitle(std::string_view text);
    void SetFooter(std::string_view text);
    void Close();
};

struct MenuWindow : Window {
    uint8_t BarRow = 0;
    // The inside rows, from the first, that hold something to pick; OpenMenu takes them
    // all. The bar goes down no further, and Enter on a row below them picks nothing.
    uint8_t PickRows = 0;

    void OpenMenu(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr, uint8_t barRow);
    void DrawBar();
    void ClearBar();
    void BarUp();
    void BarDown();
    // A new set of rows that hold something, as a page turn gives: a bar left below the
    // last of them goes up to it, so that it never stands on a row with nothing to pick.
    void SetPickRows(uint8_t rows);
    TitleStr ReadPick(uint8_t count);
    char ReadChoice(uint8_t count);
    void CloseMenu();
};

struct TextWindow : Window {
    uint8_t TextRow = 0;
    uint8_t TextColumn = 0;
    uint8_t Margin = 0;

    void OpenText(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t margin, uint8_t attr);
    void WriteText(std::string_view text, bool noWait);
    void NewLine(uint8_t count);
    void CloseText();
    // The numeric prompt; watch is told of each acceptable figure as it is typed.
    uint16_t AskNumber(std::string_view prompt, std::string_view defaultText, uint16_t upper, uint16_t lower,
                       const FigureWatch& watch = {});
};
