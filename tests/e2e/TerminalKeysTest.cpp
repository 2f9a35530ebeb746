// The keys of terminals other than xterm, typed as the raw bytes each sends, reach the
// program as the same PC keys: the line editor's word moves and Del, and F2 in the picker.

#include <string>
#include <string_view>

#include "Cases.h"
#include "DialogSteps.h"
#include "Harness.h"

namespace {

// Every folder of its path a valid 8.3 name, so that no full DOS path the program forms
// holds an alias that other tests' folders coming and going in /tmp could renumber.

struct EditingKeys {
    const char* Name;
    std::string_view CtrlLeft;
    std::string_view CtrlRight;
    std::string_view Del;
    friend void PrintTo(const EditingKeys& c, std::ostream* out) { *out << c.Name; }
};

class EditorKeys : public ::testing::TestWithParam<EditingKeys> {};

TEST_P(EditorKeys, WordMovesAndDelInTheInputField) {
    const EditingKeys& keys = GetParam();
    KelvoTerminal term;
    ASSERT_TRUE(term.WaitForText(7, 1, "  >"));
    // From the end of "AB CDE FG" two words left lands on the C; Del takes it; one word
    // right lands on the blank after DE, where X goes in. Plain arrows or a dropped
    // sequence would leave another text.
    std::string typed = "ab cde fg";
    typed.append(keys.CtrlLeft).append(keys.CtrlLeft).append(keys.Del).append(keys.CtrlRight).append("x");
    term.Send(typed);
    ASSERT_TRUE(term.WaitForText(7, 1, "  >AB DEX FG "));
    EXPECT_TRUE(term.WaitFor([&] { return term.Cursor().Row == 7 && term.Cursor().Column == 10; }))
        << term.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Terminals, EditorKeys,
                         ::testing::Values(EditingKeys{"Rxvt", "\x1bOd", "\x1bOc", "\x1b[3~"},
                                           // The modifier as the only parameter.
                                           EditingKeys{"OlderXtermAndPutty", "\x1b[5D", "\x1b[5C",
                                                       "\x1b[3~"}),
                         CaseName());

struct FunctionKey {
    const char* Name;
    std::string_view F2;
    friend void PrintTo(const FunctionKey& c, std::ostream* out) { *out << c.Name; }
};

class PickerF2 : public ::testing::TestWithParam<FunctionKey> {};

TEST_P(PickerF2, OpensTheOptionsMenu) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    KelvoTerminal term({.WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForText(7, 1, "  >"));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForScreenText("F2 for options"));
    term.Send(GetParam().F2);
    ASSERT_TRUE(term.WaitForScreenText("Select an option"));
    EXPECT_TRUE(term.WaitForScreenText(" D. List different files"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, PickerF2,
                         ::testing::Values(FunctionKey{"XtermAndVt100", "\x1bOQ"},
                                           FunctionKey{"LinuxConsole", "\x1b[[B"},
                                           FunctionKey{"RxvtPuttyVt220", "\x1b[12~"}),
                         CaseName());

}  // namespace
