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

}  // namespace

uint16_t TextWindow::AskNumber(std::string_view prompt, std::string_view defaultText,
                               uint16_t upper, uint16_t lower) {
    const LongStr promptText(prompt);
    // The working figure: the editor changes it in place, and each new attempt offers the
    // user's last text again.
    LongStr figure(defaultText);
    const uint8_t rightColumn = static_cast<uint8_t>(Left + Width - Margin);

    TextColumn = static_cast<uint8_t>(TextColumn + 1);
    const uint8_t startColumn = TextColumn;
    const uint8_t startRow = TextRow;

    FigureValue result;
    bool failed = false;
    do {
        uint8_t fieldColumn = static_cast<uint8_t>(TextColumn - figure.Length());
        uint8_t fieldRow = TextRow;
        uint8_t fieldRoom = static_cast<uint8_t>(rightColumn - TextColumn);
        if (!promptText.Empty()) {
            LongStr line(promptText);
            line.Append(' ');
            line.Append(figure.View());
            WriteWrapped(line.View(), TextColumn, TextRow, startColumn, rightColumn, Attr);
            fieldColumn = static_cast<uint8_t>(TextColumn - figure.Length());
            fieldRow = TextRow;
            fieldRoom = static_cast<uint8_t>(rightColumn - TextColumn);
            // The writer can only bring the cursor back to the prompt's own column by
            // filling the region's last column and moving to the next row; the figure then
            // ends in that last column, one row up, and the field is laid over it there.
            if (TextColumn == startColumn && TextRow > startRow && figure.Length() > 0) {
                fieldColumn = static_cast<uint8_t>(rightColumn + 1 - figure.Length());
                fieldRow = static_cast<uint8_t>(TextRow - 1);
                fieldRoom = figure.Length();
            }
        }
        EditLine(figure.Ref(), fieldColumn, fieldRow, Attr, fieldRoom, EditFromFirstChar,
                 KeyChar::Esc, ExitKeyIsChar, ForceUpperCase);
        EscPressed = Status == StatusEditExitKey;
        result = ConvertFigure(figure.View());
        WriteLn();

        failed = !result.IsNumber;
        if (!result.IsNumber && !EscPressed) {
            ErrorBox("Sorry, you must type numbers. Please try again.");
        } else if (result.Value > upper) {
            LimitAlert(upper, " is the upper limit. Please try again.");
            failed = true;
        } else if (result.Value < lower) {
            LimitAlert(lower, " is the lower limit. Please try again.");
            failed = true;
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
