// The line settings dialog: its texts and windows, the keys that keep or change the
// figures, and the screen and cursor given back whatever the answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "common/Globals.h"
#include "engine/SettingsDialog.h"
#include "screen/Display.h"

namespace {

// The record is filled while the dialog runs, after this function has returned, so log must
// outlive the call.
void StartDialogMachine(MachineRecord& log, std::string keys, bool monochrome = false) {
    FreshMachine({.Keys = std::move(keys), .Monochrome = monochrome, .Record = &log});
    SetupDisplay();
}

TEST(LineSettingsDialogTest, SettingsWindowShowsTheFiguresAndTheQuestion) {
    MachineRecord log;
    StartDialogMachine(log, "\r");
    int16_t lineLength = 75;
    uint16_t indentSize = 5;
    LineSettingsDialog(lineLength, indentSize);

    ASSERT_EQ(log.Frames.size(), 1u);
    const MachineRecord::Frame& frame = log.Frames[0];
    // Text takes a row, then the first and last column, both included: columns 17 to 63 are the 47
    // blanks between the frame's sides at columns 16 and 64. Attr and FirstShowing take the column
    // before the row.
    EXPECT_EQ(frame.Text(8, 17, 63), std::string(47, ' '));
    EXPECT_EQ(frame.Text(9, 17, 49), " The present line length is   75.");
    EXPECT_EQ(frame.Text(10, 17, 59), " The present paragraph indent is  5 spaces.");
    EXPECT_EQ(frame.Text(11, 17, 62), " Press Y or y to change these figures, or any ");
    EXPECT_EQ(frame.Text(12, 17, 43), " other key to accept them. ");
    EXPECT_EQ(frame.Text(7, 16, 16), "\xC9");
    EXPECT_EQ(frame.Text(14, 64, 64), "\xBC");
    EXPECT_EQ(frame.Attr(16, 7), 112);
    EXPECT_EQ(frame.Attr(18, 9), 112);
    // Bit 5 of the shape's high byte hides a PC text cursor, so that bit alone is compared and the
    // scan lines may be anything.
    EXPECT_EQ(frame.Cursor.Shape & 0x2000, 0x2000) << "the cursor is hidden at the question";
}

struct AnswerCase {
    const char* Name;
    std::string Keys;
    int16_t LineLength;
    uint16_t IndentSize;
    bool Esc;
    bool InputWindowShown;
    bool IndentPromptShown;
};

TEST(LineSettingsDialogTest, Answers) {
    // Delete is pressed once for each digit to clear: two for 75, one for 5, three after 300. In
    // that last case the first Enter offers 300 and the second answers the alert. A bare Esc is
    // the last byte of its case, so nothing behind it can turn it into a longer key sequence.
    const std::string del = "\x1b[3~";
    const std::vector<AnswerCase> cases{
        {"Enter keeps the figures", "\r", 75, 5, false, false, false},
        {"N keeps them", "N", 75, 5, false, false, false},
        {"F1 keeps them", "\x1bOP", 75, 5, false, false, false},
        {"Esc at the question quits", "\x1b", 75, 5, true, false, false},
        {"Y and two Enters", "Y\r\r", 75, 5, false, true, true},
        {"y works as Y", "y\r\r", 75, 5, false, true, true},
        {"60 and no indent", "y" + del + del + "60\r" + del + "0\r", 60, 0, false, true, true},
        {"indent of 8", "Y\r" + del + "8\r", 75, 8, false, true, true},
        {"300 brings the alert, then 80", "Y" + del + del + "300\r\r" + del + del + del + "80\r\r", 80, 5,
         false, true, true},
        {"Esc in the line length prompt", "Y\x1b", 75, 5, true, true, false},
        {"Esc in the indent prompt", "Y\r\x1b", 75, 5, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MachineRecord log;
        StartDialogMachine(log, c.Keys);
        // Taken after the display is set up and before the dialog draws, so the comparisons below
        // cover whatever either window changed.
        const ScreenCells before = VisibleCells();
        const uint16_t startShape = TheMachine().Cursor.Shape;
        int16_t lineLength = 75;
        uint16_t indentSize = 5;
        LineSettingsDialog(lineLength, indentSize);

        EXPECT_EQ(lineLength, c.LineLength);
        EXPECT_EQ(indentSize, c.IndentSize);
        EXPECT_EQ(EscPressed, c.Esc);
        // Without the input window, column 30 of row 10 holds the p of "paragraph" from the
        // settings text, so the corner shows that the second window was drawn. Row 15, checked
        // next, lies below the settings window, which ends at row 14.
        EXPECT_EQ(log.FirstShowing("\xC9", 30, 10) != nullptr, c.InputWindowShown);
        EXPECT_EQ(log.FirstShowing("(1-10):", 33, 15) != nullptr, c.IndentPromptShown);
        EXPECT_EQ(VisibleCells(), before);
        EXPECT_EQ(TheMachine().Cursor.Shape, startShape);
        EXPECT_EQ(CurrentAttr, 7);
    }
}

TEST(LineSettingsDialogTest, InputWindowLaysOutBothPromptsWithTheCursorShown) {
    MachineRecord log;
    StartDialogMachine(log, "y\r\r");
    int16_t lineLength = 75;
    uint16_t indentSize = 5;
    LineSettingsDialog(lineLength, indentSize);

    const MachineRecord::Frame* lengthPrompt = log.FirstShowing("length:  75", 33, 13);
    ASSERT_NE(lengthPrompt, nullptr);
    EXPECT_EQ(lengthPrompt->Text(12, 31, 60), "  Please enter desired line   ");
    EXPECT_EQ(lengthPrompt->Text(10, 30, 30), "\xC9");
    EXPECT_EQ(lengthPrompt->Text(18, 61, 61), "\xBC");
    // Column 42 is the 7 of 75, nine characters on from column 33. 116 is 0x74: the grey
    // background of 112 (0x70) with a red foreground.
    EXPECT_EQ(lengthPrompt->Attr(42, 13), 116);
    EXPECT_EQ(lengthPrompt->Attr(31, 11), 116);
    EXPECT_EQ(lengthPrompt->Cursor.Shape, 0x0607) << "the prompts show the cursor";
    // The settings window stays visible around the input window.
    EXPECT_EQ(lengthPrompt->Text(9, 18, 29), "The present ");

    const MachineRecord::Frame* indentPrompt = log.FirstShowing("(1-10):  5", 33, 15);
    ASSERT_NE(indentPrompt, nullptr);
    EXPECT_EQ(indentPrompt->Text(14, 33, 59), "Please enter size of indent");
    EXPECT_EQ(indentPrompt->Text(13, 33, 43), "length:  75");
}

TEST(LineSettingsDialogTest, MonochromeShowsBothWindowsInReverse) {
    MachineRecord log;
    StartDialogMachine(log, "y\r\r", true);
    int16_t lineLength = 75;
    uint16_t indentSize = 5;
    LineSettingsDialog(lineLength, indentSize);
    const MachineRecord::Frame* frame = log.FirstShowing("length:  75", 33, 13);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Attr(16, 7), 112);
    EXPECT_EQ(frame->Attr(30, 10), 112);
    // The colour test finds 116 in this same cell.
    EXPECT_EQ(frame->Attr(42, 13), 112);
    EXPECT_EQ(TheMachine().Cursor.Shape, 0x0B0C);
}

}  // namespace
