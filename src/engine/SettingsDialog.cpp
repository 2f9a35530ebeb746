#include "engine/SettingsDialog.h"

#include "common/AsciiCase.h"
#include "common/Decimal.h"
#include "common/Globals.h"
#include "common/KeyCodes.h"
#include "common/PString.h"
#include "dialogs/Window.h"
#include "engine/LineLimits.h"
#include "engine/preview/PreviewWindow.h"
#include "platform/services/CommandLine.h"
#include "screen/Display.h"
#include "screen/Keys.h"

namespace {

// A figure right-aligned in a field of the given width by leading blanks; a figure wider
// than its field takes the room it needs, so the sentence around it moves on.
void AppendRightAligned(LongStr& text, int32_t value, int fieldWidth) {
    const DecimalText digits = Decimal(value);
    for (int pad = digits.Count; pad < fieldWidth; ++pad) text.Append(' ');
    text.Append(digits.View());
}

LongStr IndentLine(uint16_t indentSize) {
    LongStr line("The present paragraph indent is ");
    AppendRightAligned(line, indentSize, 2);
    line.Append(" spaces.");
    return line;
}

// The mode's own indent: none in join mode, whose paragraphs carry their own layout.
uint16_t ModeIndent(bool join) { return join ? 0 : 5; }

// The preview follows the figure being typed, the other figure as it stands.
struct TypedFigure {
    PreviewWindow& Preview;
    int16_t LineLength;
    uint16_t IndentSize;
    bool TypingLength;

    static void Seen(void* context, uint16_t value) {
        auto& typed = *static_cast<TypedFigure*>(context);
        if (typed.TypingLength) {
            typed.Preview.Show(static_cast<int16_t>(value), typed.IndentSize);
        } else {
            typed.Preview.Show(typed.LineLength, value);
        }
    }
};

// F3, F4 and F5 at the question, where the preview shows what they do: join mode (and with
// it the indent, the mode's own, since no figure was given), the reading of UTF-8 or bytes,
// join mode's fill (in join mode alone). False for any other key, which answers the question.
bool SwitchedMode(uint8_t scan, TextWindow& settings, uint8_t indentRow, int16_t lineLength,
                  uint16_t& indentSize) {
    const RunOptions& options = TheRunOptions();
    switch (static_cast<ScanCode>(scan)) {
        case ScanCode::F3: {
            ChooseJoinMode(!options.Join);
            indentSize = ModeIndent(options.Join);
            // The indent's line written again over itself: its field keeps its width.
            const uint8_t column = settings.TextColumn;
            const uint8_t row = settings.TextRow;
            settings.TextColumn = static_cast<uint8_t>(settings.Left + settings.Margin);
            settings.TextRow = indentRow;
            settings.WriteText(IndentLine(indentSize).View(), true);
            settings.TextColumn = column;
            settings.TextRow = row;
            break;
        }
        case ScanCode::F4:
            ChooseUtf8Text(!options.Utf8);
            break;
        case ScanCode::F5:
            if (!options.Join) return true;
            ChooseJoinFill(options.Fill == JoinFill::Even ? JoinFill::Greedy : JoinFill::Even);
            break;
        default:
            return false;
    }
    ThePreview().ShowSwitched(lineLength, indentSize);
    return true;
}

// The key that answers the question; with the preview shown, F3, F4 and F5 switch a mode
// first, each as often as the user likes.
uint8_t QuestionAnswer(TextWindow& settings, uint8_t indentRow, int16_t lineLength, uint16_t& indentSize) {
    for (;;) {
        const uint8_t key = GetKey();
        if (!ThePreview().IsShown() || !ExtendedKey ||
            !SwitchedMode(key, settings, indentRow, lineLength, indentSize)) {
            return key;
        }
    }
}

// The line length and indent prompts of Y, the preview following each figure typed.
void AskFigures(int16_t& lineLength, uint16_t& indentSize) {
    PreviewWindow& preview = ThePreview();
    preview.EndKeys();
    RestoreCursorShape();
    TextWindow input;
    input.OpenText(30, 10, 62, 19, 2, EditColor);
    // The preview stays in front of the input window's lower rows, below its prompts.
    preview.Show(lineLength, indentSize);
    TypedFigure typed{preview, lineLength, indentSize, true};
    const FigureWatch watch{TypedFigure::Seen, &typed};
    lineLength = static_cast<int16_t>(
        input.AskNumber("Please enter desired line length: ", "75", MaxWrapLength, MinWrapLength, watch));
    input.NewLine(1);
    if (!EscPressed) {
        preview.Show(lineLength, indentSize);
        typed.LineLength = lineLength;
        typed.TypingLength = false;
        // The field offers the indent of the mode in force.
        const DecimalText offered = Decimal(ModeIndent(TheRunOptions().Join));
        indentSize =
            input.AskNumber("Please enter size of indent (1-10): ", offered.View(), MaxIndentSize, 0, watch);
        input.NewLine(2);
    }
    input.CloseText();
}

}  // namespace

void LineSettingsDialog(int16_t& lineLength, uint16_t& indentSize) {
    // The texts are built from the figures as they stand before any key is read; only F3,
    // which changes the indent with join mode, writes the indent's line again.
    LongStr lengthLine("The present line length is ");
    AppendRightAligned(lengthLine, lineLength, 4);
    lengthLine.Append('.');

    SetCursorShape(32, 32);
    TextWindow settings;
    settings.OpenText(16, 7, 65, 15, 2, CurrentAttr);
    settings.WriteText(lengthLine.View(), true);
    settings.NewLine(1);
    const uint8_t indentRow = settings.TextRow;
    settings.WriteText(IndentLine(indentSize).View(), true);
    settings.NewLine(1);
    settings.WriteText("Press Y or y to change these figures, or any other key to accept them.", true);
    settings.NewLine(2);
    PreviewWindow& preview = ThePreview();
    preview.Open(lineLength, indentSize);

    // An extended key is judged by its scan code, as the key reader hands it back.
    if (UpperAscii(static_cast<char>(QuestionAnswer(settings, indentRow, lineLength, indentSize))) == 'Y') {
        AskFigures(lineLength, indentSize);
    }
    preview.Close();
    settings.CloseText();
    RestoreCursorShape();
}

LineFigures RunFigures(bool join, bool dialog) {
    LineFigures figures;
    figures.IndentSize = ModeIndent(join);
    const RunOptions& given = TheRunOptions();
    if (given.LineLength) figures.LineLength = *given.LineLength;
    if (given.IndentSize) figures.IndentSize = *given.IndentSize;
    if (!given.LineLength && !given.IndentSize && dialog) {
        LineSettingsDialog(figures.LineLength, figures.IndentSize);
        // The run goes on with them, in the mode chosen, as if they had been given.
        if (!EscPressed) ChooseLineFigures(figures.LineLength, figures.IndentSize);
    }
    return figures;
}
