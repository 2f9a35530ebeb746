// What the screen asked where a script's keys ran out, read from video memory as the user
// would have read it: an alert's message, a prompt at the cursor, a window's question.
#include "platform/host/ScreenQuestion.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

constexpr uint8_t Vertical = 0xBA;    // a window's double side
constexpr uint8_t Horizontal = 0xCD;  // its top and bottom
constexpr uint16_t Hidden = 0x2000;   // the cursor shape the program hides it with

// A screen laid out by a test: text at 1-based columns and rows, and windows framed.
class Screen {
public:
    Screen& Text(int column, int row, std::string_view text) {
        for (const char c : text) Put(column++, row, static_cast<uint8_t>(c));
        return *this;
    }
    // A frame from left to right, top to bottom, cleared inside; the rows inside get the
    // text given, one each, from two columns in.
    Screen& Window(int left, int top, int right, int bottom, std::initializer_list<std::string_view> rows) {
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) Put(column, row, ' ');
        }
        for (int column = left; column <= right; ++column) {
            Put(column, top, Horizontal);
            Put(column, bottom, Horizontal);
        }
        int row = top + 1;
        for (; row < bottom; ++row) {
            Put(left, row, Vertical);
            Put(right, row, Vertical);
        }
        row = top + 1;
        for (const std::string_view text : rows) Text(left + 2, row++, text);
        return *this;
    }
    std::string Asked(int cursorColumn, int cursorRow, uint16_t shape = 0x0607) const {
        CursorState cursor;
        cursor.Row = static_cast<uint8_t>(cursorRow - 1);
        cursor.Column = static_cast<uint8_t>(cursorColumn - 1);
        cursor.Shape = shape;
        return QuestionOnScreen(Video, cursor);
    }

private:
    void Put(int column, int row, uint8_t c) {
        Video.PokeCell(VideoMemory::OffsetOf(column, row), c | 0x0700);
    }
    VideoMemory Video;
};

TEST(ScreenQuestion, AnAlertIsItsMessage) {
    Screen screen;
    screen.Text(1, 3, "Some console text above.")
        .Window(20, 9, 60, 13, {"      Error!", "DISK ERROR: Access denied", "   (Press any key)"});
    EXPECT_EQ(screen.Asked(1, 4, Hidden), "DISK ERROR: Access denied");
}

// A shown cursor waits for typed text: the question is on its row or close above it, a
// note between them (where a link leads) passed over for the row that asks for a key.
TEST(ScreenQuestion, APromptIsTheWordsAtTheCursorOrTheKeyQuestionAboveIt) {
    Screen prompt;
    prompt.Text(1, 2, "Kelvo banner line").Text(1, 8, "Please enter Input file: ");
    EXPECT_EQ(prompt.Asked(26, 8), "Please enter Input file:");

    Screen withNote;
    withNote.Text(1, 5, "NOTES.OUT already exists. Press Y to replace it:")
        .Text(1, 6, "  (a link to /home/user/notes.txt)");
    EXPECT_EQ(withNote.Asked(1, 7), "NOTES.OUT already exists. Press Y to replace it:");

    // A prompt in a window is the window's own, whatever console text that asks for a key
    // stands close above the window.
    Screen windowPrompt;
    windowPrompt.Text(1, 7, "NOTES.OUT already exists. Press Y to replace it: y")
        .Window(10, 8, 70, 14, {"", "", "Please enter desired line length:  75"});
    EXPECT_EQ(windowPrompt.Asked(50, 11), "Please enter desired line length:  75");

    // Console text wraps at the screen's edge, in the middle of a word.
    Screen wrapped;
    const std::string longQuestion = "The output file " + std::string(60, 'x') + " already exists. Press Y:";
    const std::string_view asked(longQuestion);
    wrapped.Text(1, 9, asked.substr(0, 80)).Text(1, 10, asked.substr(80));
    EXPECT_EQ(wrapped.Asked(static_cast<int>(longQuestion.size()) - 78, 10), longQuestion);
}

// A hidden cursor is a window waiting for a key: its lowest question that asks for one,
// its rows of words joined as they wrapped; else its lowest words. Console text beside
// the window does not run into it.
TEST(ScreenQuestion, AWindowIsItsKeyQuestionOrItsLowestWords) {
    Screen question;
    question.Text(1, 12, "console text under the window")
        .Window(10, 8, 70, 14,
                {"Line length 72, indent 0.", "", "Press Enter to accept the", "figures, or Esc to quit."});
    EXPECT_EQ(question.Asked(1, 1, Hidden), "Press Enter to accept the figures, or Esc to quit.");

    Screen list;
    list.Window(5, 3, 40, 20, {"NOTES.TXT", "README.TXT", "", "", "", "", "", "", "F1 options  Enter picks"});
    EXPECT_EQ(list.Asked(1, 1, Hidden), "F1 options  Enter picks");

    EXPECT_EQ(Screen().Asked(1, 1, Hidden), "");
    EXPECT_EQ(Screen().Asked(1, 1), "");
}

}  // namespace
