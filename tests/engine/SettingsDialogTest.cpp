// The line settings dialog: its texts and windows, the keys that keep or change the
// figures, and the screen and cursor given back whatever the answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "common/Globals.h"
#include "dialogs/FileSelection.h"
#include "engine/SettingsDialog.h"
#include "platform/services/CommandLine.h"
#include "screen/Display.h"

namespace {

// Puts a new machine in place with its keystrokes queued before the dialog runs, then sets up the
// display on it. The machine is given the address of log, so the caller declares the record first
// and reads it once the dialog has returned.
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

    // A single Enter leaves a single frame. The check is an ASSERT because Frames[0] would be out
    // of bounds on an empty record.
    ASSERT_EQ(log.Frames.size(), 1u);
    const MachineRecord::Frame& frame = log.Frames[0];
    // Text takes a row, then the first and last column, both included: 17 to 63 is 63 - 17 + 1 =
    // 47 cells, the window's whole inner width.
    EXPECT_EQ(frame.Text(8, 17, 63), std::string(47, ' '));
    EXPECT_EQ(frame.Text(9, 17, 49), " The present line length is   75.");
    EXPECT_EQ(frame.Text(10, 17, 59), " The present paragraph indent is  5 spaces.");
    EXPECT_EQ(frame.Text(11, 17, 62), " Press Y or y to change these figures, or any ");
    EXPECT_EQ(frame.Text(12, 17, 43), " other key to accept them. ");
    // The double-line corners of code page 437 fix the frame: top left at column 16, row 7, and
    // bottom right at column 64, row 14.
    EXPECT_EQ(frame.Text(7, 16, 16), "\xC9");
    EXPECT_EQ(frame.Text(14, 64, 64), "\xBC");
    // Attr takes the column first, the other way round from Text. 112 is 0x70, black on light
    // grey, here for a border cell and a text cell.
    EXPECT_EQ(frame.Attr(16, 7), 112);
    EXPECT_EQ(frame.Attr(18, 9), 112);
    // Bit 0x2000 is bit 5 of the cursor's start line byte, which turns the cursor off on PC text
    // screens. Masking it leaves the scan lines themselves unchecked.
    EXPECT_EQ(frame.Cursor.Shape & 0x2000, 0x2000) << "the cursor is hidden at the question";
}

// One run of the dialog from 75 and 5: the keys typed, the figures and EscPressed expected
// afterwards, and which of the two later stages must have been on screen at some time.
struct AnswerCase {
    const char* Name;
    std::string Keys;
    int16_t LineLength;
    uint16_t IndentSize;
    bool Esc;
    bool InputWindowShown;
    bool IndentPromptShown;
};

// Both prompts come up filled in, so a case deletes the old digits before typing new ones. In the
// 300 case, two Dels clear 75, Enter offers 300, the next Enter answers the alert, and three Dels
// are then needed because 300 is still in the field. F1 arrives as a sequence that begins with the
// Esc byte and must not count as Esc.
TEST(LineSettingsDialogTest, Answers) {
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
        // Taken after the display is set up and before the dialog draws, so the comparison below
        // covers whatever the dialog puts on the screen, on the Esc ways out too.
        const ScreenCells before = VisibleCells();
        const uint16_t startShape = TheMachine().Cursor.Shape;
        int16_t lineLength = 75;
        uint16_t indentSize = 5;
        LineSettingsDialog(lineLength, indentSize);

        EXPECT_EQ(lineLength, c.LineLength);
        EXPECT_EQ(indentSize, c.IndentSize);
        // Cases that expect false follow cases that end in Esc, so a flag left over from an
        // earlier run would fail here.
        EXPECT_EQ(EscPressed, c.Esc);
        // FirstShowing takes column, then row, and gives null when no frame has the text there.
        // Column 30 of row 10 lies inside the settings window's indent line, where a letter stands
        // until the input window's corner covers it.
        EXPECT_EQ(log.FirstShowing("\xC9", 30, 10) != nullptr, c.InputWindowShown);
        EXPECT_EQ(log.FirstShowing("(1-10):", 33, 15) != nullptr, c.IndentPromptShown);
        EXPECT_EQ(VisibleCells(), before);
        EXPECT_EQ(TheMachine().Cursor.Shape, startShape);
        // 7 is light grey on black, so later writing does not inherit the colours of the windows.
        EXPECT_EQ(CurrentAttr, 7);
    }
}

TEST(LineSettingsDialogTest, InputWindowLaysOutBothPromptsWithTheCursorShown) {
    MachineRecord log;
    StartDialogMachine(log, "y\r\r");
    int16_t lineLength = 75;
    uint16_t indentSize = 5;
    LineSettingsDialog(lineLength, indentSize);

    // The search finds the first frame with the prompt already filled in, whatever number of
    // frames came before it.
    const MachineRecord::Frame* lengthPrompt = log.FirstShowing("length:  75", 33, 13);
    ASSERT_NE(lengthPrompt, nullptr);
    EXPECT_EQ(lengthPrompt->Text(12, 31, 60), "  Please enter desired line   ");
    EXPECT_EQ(lengthPrompt->Text(10, 30, 30), "\xC9");
    // With the top left corner at column 30, row 10, this puts the input window over the lower
    // part of the settings window and four rows past its bottom edge at row 14. Row 9 stays
    // uncovered, which the check of the settings text below relies on.
    EXPECT_EQ(lengthPrompt->Text(18, 61, 61), "\xBC");
    // The text found starts at column 33 and its figure nine cells on, so column 42 is the 7 of
    // 75. 116 is 0x74, red on light grey, and the figure has the same attribute as the window
    // around it.
    EXPECT_EQ(lengthPrompt->Attr(42, 13), 116);
    EXPECT_EQ(lengthPrompt->Attr(31, 11), 116);
    EXPECT_EQ(lengthPrompt->Cursor.Shape, 0x0607) << "the prompts show the cursor";
    // The settings window stays visible around the input window.
    EXPECT_EQ(lengthPrompt->Text(9, 18, 29), "The present ");

    const MachineRecord::Frame* indentPrompt = log.FirstShowing("(1-10):  5", 33, 15);
    ASSERT_NE(indentPrompt, nullptr);
    EXPECT_EQ(indentPrompt->Text(14, 33, 59), "Please enter size of indent");
    // The line length and its answer stay on screen while the indent is asked for.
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
    // On a colour screen this window is 116; in monochrome it must be 112 like the settings
    // window.
    EXPECT_EQ(frame->Attr(30, 10), 112);
    EXPECT_EQ(frame->Attr(42, 13), 112);
    EXPECT_EQ(TheMachine().Cursor.Shape, 0x0B0C);
}

// F3, F4 and F5 at the question switch the run's modes where the preview shows them, and
// each switch draws the preview again; without the preview they answer as any key does.
TEST(LineSettingsDialogTest, FunctionKeysSwitchTheModesWithThePreview) {
    // These sequences start with the Esc byte as well, so a key reader that stopped at the first
    // byte would quit the dialog instead of switching a mode.
    const std::string f3 = "\x1bOR";
    const std::string f4 = "\x1bOS";
    const std::string f5 = "\x1b[15~";
    const std::string del = "\x1b[3~";
    struct Case {
        const char* Name;
        RunOptions Given;
        std::string Keys;
        bool Join;
        bool Utf8;
        JoinFill Fill;
        uint16_t IndentSize;
        bool Esc;
        std::string Title;  // the preview's last title; empty where none is shown
    };
    const RunOptions preview{.Utf8 = true, .Preview = true};
    const RunOptions joined{.Join = true, .Utf8 = true, .Preview = true};
    // F3 moves the indent between 5 and join mode's 0 along with the mode. F5 goes between even
    // and greedy: from even, three presses give greedy, even, greedy, while a round of all three
    // fills would end on even again. From unwrap it goes to even. The title names the fill only in
    // join mode, and adds ASCII when UTF-8 is off. Switches made before Esc stay in the options.
    const std::vector<Case> cases{
        {"F3 joins, with no indent", preview, f3 + "\r", true, true, JoinFill::Even, 0, false,
         " Preview: line length 75, indent 0, join, even "},
        {"F3 twice is as before", preview, f3 + f3 + "\r", false, true, JoinFill::Even, 5, false,
         " Preview: line length 75, indent 5 "},
        {"F3 leaves join mode, the indent 5", joined, f3 + "\r", false, true, JoinFill::Even, 5, false,
         " Preview: line length 75, indent 5 "},
        {"F4 reads bytes", preview, f4 + "\r", false, false, JoinFill::Even, 5, false,
         " Preview: line length 75, indent 5, ASCII "},
        {"F4 twice reads UTF-8 again", preview, f4 + f4 + "\r", false, true, JoinFill::Even, 5, false,
         " Preview: line length 75, indent 5 "},
        {"F5 does nothing outside join mode", preview, f5 + "\r", false, true, JoinFill::Even, 5, false,
         " Preview: line length 75, indent 5 "},
        {"F5 in join mode fills greedily", joined, f5 + "\r", true, true, JoinFill::Greedy, 0, false,
         " Preview: line length 75, indent 0, join, greedy "},
        {"F3 then F5", preview, f3 + f5 + f5 + f5 + "\r", true, true, JoinFill::Greedy, 0, false,
         " Preview: line length 75, indent 0, join, greedy "},
        {"unwrap, F5 fills evenly",
         {.Join = true, .Fill = JoinFill::Unwrap, .Preview = true},
         f5 + "\r",
         true,
         false,
         JoinFill::Even,
         0,
         false,
         " Preview: line length 75, indent 0, join, even, ASCII "},
        {"F3, then Y: the indent offered is join mode's", preview, f3 + "y\r\r", true, true, JoinFill::Even,
         0, false, " Preview: line length 75, indent 0, join, even "},
        {"F3, then Y and an indent", preview, f3 + "y\r" + del + "3\r", true, true, JoinFill::Even, 3, false,
         " Preview: line length 75, indent 3, join, even "},
        {"Esc after a switch quits", preview, f4 + f3 + "\x1b", true, false, JoinFill::Even, 0, true,
         " Preview: line length 75, indent 0, join, even, ASCII "},
        {"without the preview F3 keeps the figures",
         {.Utf8 = true},
         f3 + f4,
         false,
         true,
         JoinFill::Even,
         5,
         false,
         ""},
        {"nor F4", {}, f4 + f4, false, false, JoinFill::Even, 5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared inside the loop, so each case has its own folder, which lasts until the case's
        // checks are done.
        ScratchDir dir;
        dir.Write("notes.txt", "Some words of text.\r\n");
        MachineRecord log;
        FreshMachine({.Keys = c.Keys, .HostRoot = dir.Path(), .Record = &log, .Options = c.Given});
        SetupDisplay();
        // The DOS name of the notes.txt written above, in the folder the machine was given as its
        // host root.
        AssignFile(InFile, "C:\\NOTES.TXT");
        const ScreenCells before = VisibleCells();
        // Only the mode the run starts in is passed; what the keys switch is read back from the
        // run's options below.
        const LineFigures figures = RunFigures(c.Given.Join, true);

        const RunOptions& options = TheRunOptions();
        EXPECT_EQ(options.Join, c.Join);
        EXPECT_EQ(options.Utf8, c.Utf8);
        EXPECT_EQ(options.Fill, c.Fill);
        EXPECT_EQ(figures.LineLength, 75);
        EXPECT_EQ(figures.IndentSize, c.IndentSize);
        EXPECT_EQ(EscPressed, c.Esc);
        // The figures chosen stand for the run as if given, once it is not quit.
        EXPECT_EQ(options.IndentSize.has_value(), !c.Esc);
        // After Esc the optional is empty, and reading through it would be undefined.
        if (!c.Esc) {
            EXPECT_EQ(*options.IndentSize, c.IndentSize);
        }
        EXPECT_EQ(VisibleCells(), before);
        // back() on an empty vector is undefined, so a run that recorded nothing has to stop here.
        ASSERT_FALSE(log.Frames.empty());
        const MachineRecord::Frame& last = log.Frames.back();
        // Searching for an empty title would succeed on any row, so its absence needs a check of
        // its own.
        if (c.Title.empty()) {
            EXPECT_EQ(last.Text(16).find("Preview"), std::string::npos);
        } else {
            EXPECT_NE(last.Text(16).find(c.Title), std::string::npos) << last.Text(16);
        }
        // The indent's line says the indent of the mode in force (the input window of Y
        // covers it).
        if (c.Keys.find('y') == std::string::npos) {
            // The two blanks before the figure suit one digit, which is what the cases reaching
            // this check have.
            const std::string indentLine =
                "The present paragraph indent is  " + std::to_string(c.IndentSize) + " spaces.";
            // The text starts at column 18, after the window's leading blank. With one digit it is
            // 42 characters long, so the last column is 17 + 42 = 59.
            EXPECT_EQ(last.Text(10, 18, static_cast<int>(17 + indentLine.size())), indentLine);
        }
    }
}

}  // namespace
