#include "dialogs/NumericPrompt.h"

#include "common/Decimal.h"
#include "common/Globals.h"
#include "common/PString.h"
#include "dialogs/Window.h"
#include "screen/Alerts.h"
#include "screen/ConsoleText.h"
#include "screen/Frames.h"
#include "screen/Keys.h"

namespace {

void LimitAlert(uint16_t limit, std::string_view which) {
    MessageStr message("Sorry, ");
    message.Append(Decimal(limit).View());
    message.Append(which);
    ErrorBox(message.View());
}

// Where the figure is edited: laid out by the first attempt, right after the prompt and
// the default have been written, and kept for every later attempt. A refused figure longer
// than the default must not shrink the next field below the figure, or the editor would
// refuse it at once and the alert come back at every key.
struct FigureField {
    uint8_t Column = 0;
    uint8_t Row = 0;
    uint8_t Room = 0;
};

FigureField LayOutField(const TextWindow& window, uint8_t figureLength, bool promptWritten,
                        uint8_t startColumn, uint8_t startRow, uint8_t rightColumn) {
    FigureField field{static_cast<uint8_t>(window.TextColumn - figureLength), window.TextRow,
                      static_cast<uint8_t>(rightColumn - window.TextColumn)};
    // The writer can only bring the cursor back to the prompt's own column by filling the
    // region's last column and moving to the next row; the figure then ends in that last
    // column, one row up, and the field is laid over it there.
    if (promptWritten && window.TextColumn == startColumn && window.TextRow > startRow && figureLength > 0) {
        field = {static_cast<uint8_t>(rightColumn + 1 - figureLength),
                 static_cast<uint8_t>(window.TextRow - 1), figureLength};
    }
    return field;
}

// The figure watch behind the editor's: the text of each key tested as Enter would test it.
struct FieldWatch {
    const FigureWatch& Figures;
    uint16_t Upper;
    uint16_t Lower;

    static void AfterKey(void* context, std::string_view text) {
        const auto& watch = *static_cast<const FieldWatch*>(context);
        const FigureValue value = ConvertFigure(text);
        if (FigureAccepted(value, watch.Upper, watch.Lower)) {
            watch.Figures.Acceptable(watch.Figures.Context, value.Value);
        }
    }
};

}  // namespace

uint16_t TextWindow::AskNumber(std::string_view prompt, std::string_view defaultText, uint16_t upper,
                               uint16_t lower, const FigureWatch& watch) {
    const LongStr promptText(prompt);
    // The working figure: the editor changes it in place, and each new attempt offers the
    // user's last text again.
    LongStr figure(defaultText);
    const uint8_t rightColumn = static_cast<uint8_t>(Left + Width - Margin);

    TextColumn = static_cast<uint8_t>(TextColumn + 1);
    const uint8_t startColumn = TextColumn;
    const uint8_t startRow = TextRow;

    bool fieldKnown = false;
    FigureField field;
    FigureValue result;
    bool failed = false;
    FieldWatch fieldWatch{watch, upper, lower};
    EditWatch keys;
    if (watch.Acceptable != nullptr) keys = {FieldWatch::AfterKey, &fieldWatch};
    do {
        if (!promptText.Empty()) {
            LongStr line(promptText);
            line.Append(' ');
            line.Append(figure.View());
            WriteWrapped(line.View(), TextColumn, TextRow, startColumn, rightColumn, Attr);
        }
        if (!fieldKnown) {
            field =
                LayOutField(*this, figure.Length(), !promptText.Empty(), startColumn, startRow, rightColumn);
            fieldKnown = true;
        }
        EditLine(figure.Ref(), field.Column, field.Row, Attr, field.Room, EditFromFirstChar, KeyChar::Esc,
                 ExitKeyIsChar, ForceUpperCase, keys);
        EscPressed = Status == StatusEditExitKey;
        result = ConvertFigure(figure.View());
        // The line end goes from the field's row, where the editor leaves the cursor, also
        // when it refused a text longer than the field without placing it: line ends must
        // not pile up and scroll the prompt off its rows.
        GotoXY(static_cast<uint8_t>(field.Column - Left), static_cast<uint8_t>(field.Row - Top));
        WriteLn();

        failed = !FigureAccepted(result, upper, lower);
        if (!result.IsNumber && !EscPressed) {
            ErrorBox("Sorry, you must type numbers. Please try again.");
        } else if (result.OutOfRange || result.Value > upper) {
            LimitAlert(upper, " is the upper limit. Please try again.");
        } else if (result.Value < lower) {
            LimitAlert(lower, " is the lower limit. Please try again.");
        }
        if (failed) {
            TextColumn = startColumn;
            TextRow = startRow;
        }
        // The alert read its key with GetKey: EscPressed now tells whether it was dismissed
        // with Esc, which ends the prompt; any other key brings a new attempt.
    } while (!EscPressed && failed);
    return result.Value;
}
