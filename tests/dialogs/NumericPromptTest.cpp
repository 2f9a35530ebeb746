// The numeric prompt: the conversion of a typed figure, and the prompt's attempts, alerts
// and Esc rules in the line settings input window.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "AlertMessages.h"
#include "TestMachine.h"
#include "common/Globals.h"
#include "dialogs/NumericPrompt.h"
#include "dialogs/Window.h"
#include "screen/Display.h"

namespace {

struct ConversionCase {
    const char* Text;
    bool IsNumber;
    uint16_t Value;
    bool OutOfRange = false;  // 16 bits cannot hold it: refused, never wrapped
};

TEST(ConvertFigureTest, Table) {
    const ConversionCase cases[] = {
        {"75", true, 75},
        {"  12", true, 12},
        {"12 ", false, 0},
        {"1 2", false, 0},
        {"$4B", true, 75},
        {"$4b", true, 75},
        {"-1", true, 65535},
        {"+5", true, 5},
        {"-0", true, 0},
        {"65535", true, 65535},
        {"65536", true, 65535, true},
        {"65547", true, 65535, true},
        {"65611", true, 65535, true},
        {"-32768", true, 32768},
        {"-32769", true, 65535, true},
        {"-65461", true, 65535, true},
        {"0075", true, 75},
        {"7a", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"-$", false, 0},
        {"+ 5", false, 0},
        {"$G", false, 0},
        {"0x10", false, 0},
        {"2147483647", true, 65535, true},
        {"2147483648", false, 0},
        {"-2147483648", true, 65535, true},
        {"-2147483649", false, 0},
        {"$FFFFFFFF", true, 65535},
        {"$10000", true, 65535, true},
        {"$100000000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.Text << '"');
        const FigureValue figure = ConvertFigure(c.Text);
        EXPECT_EQ(figure.IsNumber, c.IsNumber);
        EXPECT_EQ(figure.Value, c.Value);
        EXPECT_EQ(figure.OutOfRange, c.OutOfRange);
    }
    EXPECT_EQ(ConvertFigure("$000000010").Value, 16) << "leading zeros do not count as bits";
    EXPECT_EQ(ConvertFigure(" -$10").Value, 65520);
    EXPECT_EQ(ConvertFigure("99999999999999999999999").IsNumber, false);
}

void StartPrompt(std::string keys, MachineRecord* record = nullptr) {
    FreshMachine({.Keys = std::move(keys), .Record = record});
    SetupDisplay();
}

// A script's Esc arrives together with the key typed after it, so that key would be read
// without the screen being shown first; an unknown sequence in between, which the key
// decoder drops, makes the next key a wait of its own.
const std::string EscThen = "\x1b\x1b[99~";

const std::string NotNumbers = "Sorry, you must type numbers. Please try again.";
const std::string LineLengthAboveLimit = "Sorry, 255 is the upper limit. Please try again.";
const std::string LineLengthBelowLimit = "Sorry, 11 is the lower limit. Please try again.";
const std::string IndentAboveLimit = "Sorry, 10 is the upper limit. Please try again.";

// The input window of the line settings dialog, with the text cursor where the dialog
// leaves it for the first prompt.
TextWindow OpenInputWindow() {
    TextWindow window;
    window.OpenText(30, 10, 62, 19, 2, EditColor);
    return window;
}

TEST(AskNumberTest, PromptsWrapUnderTheirFirstCharacterWithTheFieldOverTheFigure) {
    // Fill the line length field: 14 more characters fit before the figure's 2.
    StartPrompt(std::string(16, '9') + "\r\x1b");
    TextWindow window = OpenInputWindow();
    EXPECT_EQ(window.TextColumn, 32);
    EXPECT_EQ(window.TextRow, 12);
    window.AskNumber("Please enter desired line length: ", "75", 255, 11);
    EXPECT_EQ(ScreenText(12, 32, 60), " Please enter desired line   ");
    EXPECT_EQ(ScreenText(13, 32, 60), " length:  " + std::string(14, '9') + "75   ");
    EXPECT_EQ(TheMachine().Video.AttrAt(42, 13), 116);

    StartPrompt("\r");
    window = OpenInputWindow();
    window.AskNumber("Please enter desired line length: ", "75", 255, 11);
    EXPECT_EQ(ScreenText(13, 33, 43), "length:  75");
    EXPECT_EQ(window.TextColumn, 44) << "left at the end of the figure";
    EXPECT_EQ(window.TextRow, 13);

    // The indent prompt's field has room for 17: 16 more after its figure's one.
    StartPrompt(std::string(18, '1') + "\r\x1b");
    window = OpenInputWindow();
    window.NewLine(2);
    window.AskNumber("Please enter size of indent (1-10): ", "5", 10, 0);
    EXPECT_EQ(ScreenText(14, 32, 60), " Please enter size of indent ");
    EXPECT_EQ(ScreenText(15, 32, 60), " (1-10):  " + std::string(16, '1') + "5  ");
}

std::string Del(int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += "\x1b[3~";
    return keys;
}

struct AttemptCase {
    const char* Name;
    std::string Keys;
    bool IndentPrompt;
    uint16_t Value;
    bool Esc;
    std::vector<std::string> Alerts;
};

TEST(AskNumberTest, Attempts) {
    const std::string clearField = "\b\b\b";
    const std::vector<AttemptCase> cases{
        {"default accepted", "\r", false, 75, false, {}},
        {"above the upper limit, then a good figure",
         "\x1b[3~\x1b[3~300\r\r\x1b[3~\x1b[3~\x1b[3~60\r",
         false,
         60,
         false,
         {LineLengthAboveLimit}},
        {"below the lower limit", "\x1b[3~\x1b[3~7\r\r\x1b[3~20\r", false, 20, false, {LineLengthBelowLimit}},
        {"not a number, twice", "a\r\r\r\r\x1b[3~\r", false, 75, false, {NotNumbers, NotNumbers}},
        {"the empty text", "\x1b[3~\x1b[3~\r\r42\r", false, 42, false, {NotNumbers}},
        {"minus one fails the upper limit",
         "\x1b[3~\x1b[3~-1\r\x1b",
         false,
         65535,
         true,
         {LineLengthAboveLimit}},
        {"Esc on the default", "\x1b", false, 75, true, {}},
        {"Esc on the indent default", "\x1b", true, 5, true, {}},
        {"indent of 0", "\x1b[3~0\r", true, 0, false, {}},
        {"indent of 10", "\x1b[3~10\r", true, 10, false, {}},
        {"indent of 11", "\x1b[3~11\r\r\x1b[3~\x1b[3~8\r", true, 8, false, {IndentAboveLimit}},
        {"Esc on letters, lower limit 0", "abc\x1b", true, 0, true, {}},
        {"Esc on letters, lower limit 11, alert dismissed with Enter",
         "abc" + EscThen + "\r\x1b[3~\x1b[3~\x1b[3~\r",
         false,
         75,
         false,
         {LineLengthBelowLimit}},
        {"Esc on 300: the alert, then a new attempt",
         "\x1b[3~\x1b[3~300" + EscThen + "\r\x1b[3~\x1b[3~\x1b[3~99\r",
         false,
         99,
         false,
         {LineLengthAboveLimit}},
        {"upper-limit alert dismissed with Esc",
         "\x1b[3~\x1b[3~300\r\x1b",
         false,
         300,
         true,
         {LineLengthAboveLimit}},
        {"not-a-number alert dismissed with Esc", "x\r\x1b", false, 0, true, {NotNumbers}},
        {"ten digits above the limit, then a good figure",
         Del(2) + "2147483647\r\r" + Del(10) + "60\r",
         false,
         60,
         false,
         {LineLengthAboveLimit}},
        {"ten digits not a number, then a good figure",
         Del(2) + "4294967307\r\r" + Del(10) + "60\r",
         false,
         60,
         false,
         {NotNumbers}},
        // 16 bits cannot hold these: refused, never read as their low 16 bits (11, 75, 5).
        {"65547 is refused",
         Del(2) + "65547\r\r" + Del(5) + "12\r",
         false,
         12,
         false,
         {LineLengthAboveLimit}},
        {"65611 is refused", Del(2) + "65611\r\x1b", false, 65535, true, {LineLengthAboveLimit}},
        {"-65531 is refused", Del(1) + "-65531\r\r" + Del(6) + "3\r", true, 3, false, {IndentAboveLimit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MachineRecord record;
        StartPrompt(c.Keys, &record);
        TextWindow window = OpenInputWindow();
        if (c.IndentPrompt) window.NewLine(2);
        const uint16_t value = c.IndentPrompt
                                   ? window.AskNumber("Please enter size of indent (1-10): ", "5", 10, 0)
                                   : window.AskNumber("Please enter desired line length: ", "75", 255, 11);
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(EscPressed, c.Esc);
        EXPECT_EQ(AlertMessages(record), c.Alerts);
        window.CloseText();
    }
}

TEST(AskNumberTest, ALongRefusedFigureIsEditedAgainAndThePromptStaysOnItsRows) {
    // A figure of ten refused nine times, more attempts than the window has inside rows,
    // then cleared and a good figure typed.
    std::string keys = "abcdefgh\r\r";
    for (int i = 0; i < 8; ++i) keys += "\r\r";
    keys += Del(10) + "60\r";
    MachineRecord record;
    StartPrompt(keys, &record);
    TextWindow window = OpenInputWindow();
    EXPECT_EQ(window.AskNumber("Please enter desired line length: ", "75", 255, 11), 60);
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(AlertMessages(record), std::vector<std::string>(9, NotNumbers));
    EXPECT_EQ(ScreenText(11, 31, 60), std::string(30, ' ')) << "nothing scrolled up";
    EXPECT_EQ(ScreenText(12, 32, 60), " Please enter desired line   ");
    EXPECT_EQ(ScreenText(13, 32, 60), " length:  60" + std::string(17, ' '));
}

TEST(AskNumberTest, NewAttemptShowsTheLastTextAndRestartsAtThePrompt) {
    // 300 twice with Enter, the second alert dismissed with Esc.
    MachineRecord record;
    StartPrompt("\x1b[3~\x1b[3~300\r\r\r\x1b", &record);
    TextWindow window = OpenInputWindow();
    const uint16_t value = window.AskNumber("Please enter desired line length: ", "75", 255, 11);
    EXPECT_EQ(value, 300);
    EXPECT_TRUE(EscPressed);
    EXPECT_EQ(AlertMessages(record), (std::vector<std::string>{LineLengthAboveLimit, LineLengthAboveLimit}));
    EXPECT_EQ(window.TextColumn, 33) << "back at the prompt's start";
    EXPECT_EQ(window.TextRow, 12);
    // The second attempt wrote the prompt over the first, with 300 as the figure.
    EXPECT_EQ(ScreenText(13, 33, 44), "length:  300");
    EXPECT_EQ(ScreenText(14, 33, 44), std::string(12, ' '));
}

TEST(AskNumberTest, TextCursorAfterEscOnATextThatIsNotANumberIsBackAtThePromptStart) {
    StartPrompt("abc\x1b");
    TextWindow window = OpenInputWindow();
    window.NewLine(2);
    window.AskNumber("Please enter size of indent (1-10): ", "5", 10, 0);
    EXPECT_EQ(window.TextColumn, 33);
    EXPECT_EQ(window.TextRow, 14);
}

TEST(AskNumberTest, DefaultLongerThanTheFieldIsTakenAsItStands) {
    // The editor refuses a text longer than its field without reading a key.
    MachineRecord record;
    StartPrompt("\x1b", &record);
    TextWindow window;
    window.OpenText(30, 10, 62, 19, 2, EditColor);
    const uint16_t value = window.AskNumber("Figure:", std::string(25, '1'), 255, 11);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(EscPressed) << "the alert was dismissed with Esc";
    EXPECT_EQ(AlertMessages(record), std::vector<std::string>{NotNumbers});
}

TEST(AskNumberTest, FigureEndingInTheLastColumnIsEditedWhereItStands) {
    // The prompt and figure fill the region to its last column, so the writer has moved the
    // text cursor to the next row; the field still lies over the figure.
    StartPrompt("\x1b[3~9\r");
    TextWindow window = OpenInputWindow();
    const uint16_t value = window.AskNumber(std::string(25, 'p'), "75", 255, 11);
    EXPECT_EQ(ScreenText(12, 58, 60), " 95");
    EXPECT_EQ(value, 95);
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(ScreenText(13, 31, 60), std::string(30, ' '));
}

}  // namespace

namespace {

// The watch hears of each figure as it is typed, only those the prompt would accept, also
// in an attempt after an alert; the keys that end the prompt bring nothing.
TEST(AskNumberTest, TheWatchHearsEachAcceptableFigureAsItIsTyped) {
    const std::string del = "\x1b[3~";
    StartPrompt(del + del + "30\x1b[C0\r\r" + del + del + "4\r");
    TextWindow window = OpenInputWindow();
    std::vector<uint16_t> heard;
    const FigureWatch watch{
        [](void* context, uint16_t value) { static_cast<std::vector<uint16_t>*>(context)->push_back(value); },
        &heard};
    // 5, nothing and 3 (refused), 30, 30 again after Right, 300 (refused); the alert; the
    // new attempt's 00 and 0 (refused), then 40.
    EXPECT_EQ(window.AskNumber("Please enter desired line length: ", "75", 255, 11, watch), 40);
    EXPECT_EQ(heard, (std::vector<uint16_t>{30, 30, 40}));
    window.CloseText();
}

}  // namespace
