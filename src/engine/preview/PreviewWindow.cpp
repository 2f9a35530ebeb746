#include "engine/preview/PreviewWindow.h"

#include <string_view>

#include "common/Blank.h"
#include "common/Decimal.h"
#include "common/Globals.h"
#include "common/PString.h"
#include "common/RunState.h"
#include "dialogs/FileSelection.h"
#include "platform/services/CommandLine.h"
#include "platform/services/FirstBlock.h"
#include "screen/Display.h"
#include "screen/Frames.h"

namespace {

constexpr uint8_t MarkDown = 0xC2;  // ┬
constexpr uint8_t MarkUp = 0xC1;    // ┴
constexpr std::string_view EmptyText = "(empty)";

PreviewWindow Preview;

// No block read: a run's window reads its own before it shows any.
void ResetPreview() { Preview.Reset(); }
const RunStateReset PreviewReset(ResetPreview);

void PutText(std::string_view text, uint8_t column, uint8_t row, uint8_t attr) {
    for (const char c : text) {
        PutCell(CellOffset(column++, row), static_cast<uint8_t>(c), attr, false);
    }
}

}  // namespace

void PreviewWindow::Open(int16_t lineLength, uint16_t indentSize) {
    if (!TheRunOptions().Preview || Shown) return;
    Read = ReadFirstBlock(InFile.Name.View(), FirstBytes.data(), MaxBufSizeBytes);
    LinesMade = false;
    Attr = CurrentAttr;
    SaveRect(Saved.data(), Left, Top, Width, Height);
    Shown = true;
    Show(lineLength, indentSize);
}

void PreviewWindow::Show(int16_t lineLength, uint16_t indentSize) {
    if (!Shown) return;
    if (!LinesMade || lineLength != LineLength || indentSize != IndentSize) {
        LineLength = lineLength;
        IndentSize = indentSize;
        Lines = ReflowForPreview(FirstBytes.data(), Read, TheRunOptions(), lineLength, indentSize, Blocks);
        LinesMade = true;
    }
    Draw();
}

void PreviewWindow::Close() {
    if (!Shown) return;
    RestoreRect(Saved.data(), Left, Top, Width, Height);
    Shown = false;
}

void PreviewWindow::Reset() {
    // The blocks keep their bytes: each is filled before it is read.
    Shown = false;
    LinesMade = false;
    Read = FirstBlock{};
}

void PreviewWindow::Draw() const {
    // Drawn between the keys of a prompt: the prompt's result is still to come.
    const uint8_t status = Status;
    const auto right = static_cast<uint8_t>(Left + Width - 1);
    const auto bottom = static_cast<uint8_t>(Top + Height - 1);
    for (uint8_t row = Top + 1; row < bottom; ++row) {
        for (uint8_t column = Left + 1; column < right; ++column)
            PutCell(CellOffset(column, row), Blank, Attr, false);
    }
    DrawFrame('S', 'S', Left, Top, Width, Height, Attr);
    // The first column a line may not reach; at 78 and more it is the border itself.
    const int markColumn = Left + 1 + LineLength;
    if (LineLength <= PreviewWidth - 1) {
        PutCell(CellOffset(static_cast<uint8_t>(markColumn), Top), MarkDown, Attr, false);
        PutCell(CellOffset(static_cast<uint8_t>(markColumn), bottom), MarkUp, Attr, false);
    }
    DrawTitle();
    // Nothing written from a block that is not all of the input tells nothing yet: the
    // first line may end past it.
    if (Lines.Count == 0 && Read.WholeInput) PutText(EmptyText, Left + 1, Top + 1, Attr);
    for (uint8_t i = 0; i < Lines.Count; ++i) {
        const PreviewLine& line = Lines.Lines[i];
        for (uint8_t at = 0; at < line.Count; ++at) {
            PutCell(CellOffset(static_cast<uint8_t>(Left + 1 + at), static_cast<uint8_t>(Top + 1 + i)),
                    line.Cells[at], Attr, false);
        }
    }
    Status = status;
}

void PreviewWindow::DrawTitle() const {
    TitleStr title(" Preview: line length ");
    title.Append(Decimal(LineLength).View());
    title.Append(", indent ");
    title.Append(Decimal(IndentSize).View());
    title.Append(' ');
    // Centred as a window's title is, unless the margin's mark falls on it: then on the
    // side of the border the mark leaves free.
    const int length = title.Length();
    const int markColumn = Left + 1 + LineLength;
    int column = Left + (Width - length) / 2 - 1;
    if (LineLength <= PreviewWidth - 1 && markColumn >= column && markColumn < column + length) {
        column = markColumn > Left + Width / 2 ? Left + 2 : Left + Width - 2 - length;
    }
    PutText(title.View(), static_cast<uint8_t>(column), Top, Attr);
}

PreviewWindow& ThePreview() { return Preview; }
