#include "engine/preview/PreviewWindow.h"

#include <algorithm>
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

std::string_view FillName(JoinFill fill) {
    switch (fill) {
        case JoinFill::Even:
            return "even";
        case JoinFill::Greedy:
            return "greedy";
        case JoinFill::Unwrap:
            return "unwrap";
    }
    return "even";
}

// The title: the figures, then the modes that are not the reflow's own of UTF-8 text.
TitleStr TitleText(int16_t lineLength, uint16_t indentSize) {
    const RunOptions& options = TheRunOptions();
    TitleStr title(" Preview: line length ");
    title.Append(Decimal(lineLength).View());
    title.Append(", indent ");
    title.Append(Decimal(indentSize).View());
    if (options.Join) {
        title.Append(", join, ");
        title.Append(FillName(options.Fill));
    }
    if (!options.Utf8) title.Append(", ASCII");
    title.Append(' ');
    return title;
}

// The keys that switch a mode, each with the mode it switches to; F5 only in join mode,
// the one where it does something.
TitleStr KeysText() {
    const RunOptions& options = TheRunOptions();
    TitleStr keys(options.Join ? " F3 no join  F4 " : " F3 join  F4 ");
    keys.Append(options.Utf8 ? "ASCII" : "UTF-8");
    if (options.Join) {
        keys.Append("  F5 ");
        keys.Append(options.Fill == JoinFill::Greedy || options.Fill == JoinFill::Unwrap ? "even" : "greedy");
    }
    keys.Append(' ');
    return keys;
}

}  // namespace

void PreviewWindow::Open(int16_t lineLength, uint16_t indentSize) {
    if (!TheRunOptions().Preview || Shown) return;
    Read = ReadFirstBlock(InFile.Name.View(), FirstBytes.data(), MaxBufSizeBytes);
    LinesMade = false;
    Attr = CurrentAttr;
    SaveRect(Saved.data(), Left, Top, Width, Height);
    Shown = true;
    KeysOffered = true;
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

void PreviewWindow::ShowSwitched(int16_t lineLength, uint16_t indentSize) {
    LinesMade = false;
    Show(lineLength, indentSize);
}

void PreviewWindow::EndKeys() { KeysOffered = false; }

void PreviewWindow::Close() {
    if (!Shown) return;
    RestoreRect(Saved.data(), Left, Top, Width, Height);
    Shown = false;
}

void PreviewWindow::Reset() {
    // The blocks keep their bytes: each is filled before it is read.
    Shown = false;
    KeysOffered = false;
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
    if (MarkShown()) {
        PutCell(CellOffset(static_cast<uint8_t>(MarkColumn()), Top), MarkDown, Attr, false);
        PutCell(CellOffset(static_cast<uint8_t>(MarkColumn()), bottom), MarkUp, Attr, false);
    }
    DrawOnBorder(TitleText(LineLength, IndentSize).View(), Top);
    if (KeysOffered) DrawOnBorder(KeysText().View(), bottom);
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

bool PreviewWindow::MarkShown() const { return LineLength <= PreviewWidth - 1; }

// The first column a line may not reach; at 78 and more it is the border itself.
int PreviewWindow::MarkColumn() const { return Left + 1 + LineLength; }

void PreviewWindow::DrawOnBorder(std::string_view text, uint8_t row) const {
    // Centred as a window's title is, unless the margin's mark falls on it: then on the
    // side of the border the mark leaves free, cut to the room there with its last cell
    // the mark that a line is cut by.
    const auto length = static_cast<int>(text.size());
    const int mark = MarkColumn();
    int column = Left + (Width - length) / 2 - 1;
    if (!MarkShown() || mark < column || mark >= column + length) {
        PutText(text, static_cast<uint8_t>(column), row, Attr);
        return;
    }
    const bool left = mark > Left + Width / 2;
    const int room = left ? mark - (Left + 2) : Left + Width - 3 - mark;
    const int shown = std::min(length, room);
    column = left ? Left + 2 : Left + Width - 2 - shown;
    PutText(text.substr(0, static_cast<std::size_t>(shown)), static_cast<uint8_t>(column), row, Attr);
    if (shown < length)
        PutCell(CellOffset(static_cast<uint8_t>(column + shown - 1), row), CutMark, Attr, false);
}

PreviewWindow& ThePreview() { return Preview; }
