#include "engine/SettingsDialog.h"

#include "common/AsciiCase.h"
#include "common/Decimal.h"
#include "common/Globals.h"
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

}  // namespace

void LineSettingsDialog(int16_t& lineLength, uint16_t& indentSize, std::string_view indentOffered) {
    // The texts are built from the figures as they stand before any key is read.
    LongStr lengthLine("The present line length is ");
    AppendRightAligned(lengthLine, lineLength, 4);
    lengthLine.Append('.');
    LongStr indentLine("The present paragraph indent is ");
    AppendRightAligned(indentLine, indentSize, 2);
    indentLine.Append(" spaces.");

    SetCursorShape(32, 32);
    TextWindow settings;
    settings.OpenText(16, 7, 65, 15, 2, CurrentAttr);
    settings.WriteText(lengthLine.View(), true);
    settings.NewLine(1);
    settings.WriteText(indentLine.View(), true);
    settings.NewLine(1);
    settings.WriteText("Press Y or y to change these figures, or any other key to accept them.", true);
    settings.NewLine(2);
    PreviewWindow& preview = ThePreview();
    preview.Open(lineLength, indentSize);

    // An extended key is judged by its scan code, as the key reader hands it back.
    if (UpperAscii(static_cast<char>(GetKey())) == 'Y') {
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
            indentSize = input.AskNumber("Please enter size of indent (1-10): ", indentOffered, MaxIndentSize,
                                         0, watch);
            input.NewLine(2);
        }
        input.CloseText();
    }
    preview.Close();
    settings.CloseText();
    RestoreCursorShape();
}

LineFigures RunFigures(bool join, bool dialog) {
    LineFigures figures;
    if (join) figures.IndentSize = 0;
    const RunOptions& given = TheRunOptions();
    if (given.LineLength) figures.LineLength = *given.LineLength;
    if (given.IndentSize) figures.IndentSize = *given.IndentSize;
    if (!given.LineLength && !given.IndentSize && dialog) {
        LineSettingsDialog(figures.LineLength, figures.IndentSize, join ? "0" : "5");
    }
    return figures;
}
