/*
 * Feeds scripted terminal bytes to the key reader and the line editor and checks the text, Status,
 * cursor and screen that result. A script is handed to FreshMachine, GetKey turns its bytes into
 * key codes and flags, and EditLine acts on the keys until Enter or the exit key ends it. Most
 * editor tests go through RunEdit, which puts the starting text on the screen first, as EditLine
 * expects its caller to have done. A script that runs out reads as Esc, so an edit with the
 * default exit key still ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestMachine.h"
#include "common/Globals.h"
#include "common/PString.h"
#include "screen/Keys.h"

namespace {

// Terminal bytes of the keys the editor knows.
const std::string Left = "\x1b[D";
const std::string Right = "\x1b[C";
const std::string CtrlLeft = "\x1b[1;5D";
const std::string CtrlRight = "\x1b[1;5C";
const std::string Del = "\x1b[3~";
const std::string Home = "\x1b[H";
const std::string End = "\x1b[F";
const std::string F1 = "\x1bOP";
// The lone byte also begins the sequences above, so it counts as Esc only when no known sequence
// follows.
const std::string Esc = "\x1b";
const std::string Enter = "\r";

// The code alone is ambiguous: 75 is the scan code of Left and also the letter K. Callers must
// look at ExtendedKey, which GetKey sets on each call.
TEST(GetKey, ReturnsCharacterOrScanCodeAndSetsTheFlags) {
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t code;
        bool extended, esc;
    };
    const Case cases[] = {
        {"Esc", Esc, 27, false, true},
        {"Left, cursor block", Left, 75, true, false},
        {"Enter", Enter, 13, false, false},
        {"letter", "k", 'k', false, false},
        {"F2", "\x1bOQ", 60, true, false},
        {"PgDn", "\x1b[6~", 81, true, false},
        {"0xE0 from the numeric pad", "\xe0", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachine({.Keys = c.bytes});
        // Both flags start out opposite to what is expected, so a flag that GetKey forgot to write
        // fails the case.
        EscPressed = !c.esc;
        ExtendedKey = !c.extended;
        EXPECT_EQ(GetKey(), c.code);
        EXPECT_EQ(ExtendedKey, c.extended);
        EXPECT_EQ(EscPressed, c.esc);
    }
}

TEST(GetKey, EndOfInputReadsAsEsc) {
    FreshMachine();
    EXPECT_EQ(GetKey(), 27);
    EXPECT_TRUE(EscPressed);
}

constexpr uint8_t FieldColumn = 11;
constexpr uint8_t FieldRow = 4;

struct EditResult {
    std::string text;
    uint8_t status;
    int position;  // the cursor's place in the text, 1-based
};

// Runs one edit at (11, 4) with the scripted keys, showing the starting text first as the
// callers do.
EditResult RunEdit(const std::string& keys, const std::string& start, uint8_t maxLen, uint8_t startPos = 1,
                   uint8_t exitKey = 27, uint8_t exitIsChar = 1, char caseMode = 'U') {
    // The machine is set up before the text is poked, or the fresh screen would lose it.
    FreshMachine({.Keys = keys});
    for (std::size_t i = 0; i < start.size(); ++i) {
        TheMachine().Video.Poke(VideoMemory::OffsetOf(FieldColumn + static_cast<int>(i), FieldRow),
                                static_cast<uint8_t>(start[i]));
    }
    LongStr text(start);
    Status = 9;
    EditLine(text.Ref(), FieldColumn, FieldRow, 0x47, maxLen, startPos, exitKey, exitIsChar, caseMode);
    EXPECT_EQ(TheMachine().Cursor.Row, FieldRow - 1);
    // The machine counts cursor columns from 0 and the screen from 1. With the field at column 11,
    // cursor column 14 is screen column 15 and so place 5 in the text.
    return {std::string(text.View()), Status, TheMachine().Cursor.Column + 1 - FieldColumn + 1};
}

TEST(EditLine, TypingFillsTheFieldAndKeepsTheCursorOnItsLastCell) {
    // With five characters in a field of five there is no cell after the text, so the f is refused
    // and Right cannot move on.
    const EditResult r = RunEdit("abcdef" + Right + Enter, "", 5);
    EXPECT_EQ(r.text, "ABCDE");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.position, 5);  // on the E
    EXPECT_EQ(ScreenText(FieldRow, FieldColumn, FieldColumn + 5), "ABCDE ");
    EXPECT_EQ(TheMachine().Video.AttrAt(FieldColumn + 4, FieldRow), 0x47);
}

TEST(EditLine, EditingKeys) {
    struct Case {
        const char* name;
        std::string keys, start;
        uint8_t maxLen, startPos;
        std::string text;
        int position;
        std::string shown;  // the field's cells afterwards
    };
    // Typed letters are forced to upper case, but text already there keeps its own, as in "Xabc".
    // A start past the text is pulled back to the place just after it: 9 in "hello" becomes 6, and
    // two backspaces leave "hel" with the cursor on 4. After a deletion the freed cells must be
    // blanked on the screen too.
    const Case cases[] = {
        {"insert in the middle", "abc" + Left + Left + "x" + Enter, "", 10, 1, "AXBC", 3, "AXBC      "},
        {"backspace from after the text", "\x08\x08" + Enter, "hello", 10, 9, "hel", 4, "hel       "},
        {"backspace at the start", "\x08" + Enter, "hello", 10, 1, "hello", 1, "hello     "},
        {"del on the first character", Del + Enter, "hello", 10, 1, "ello", 1, "ello      "},
        {"del after the text", Del + Enter, "hello", 10, 6, "hello", 6, "hello     "},
        {"left at the start", Left + Enter, "ab", 10, 1, "ab", 1, "ab        "},
        {"right after the text", Right + Right + Right + Enter, "ab", 10, 2, "ab", 3, "ab        "},
        {"home and end ignored", "ab" + Home + End + "c" + Enter, "", 10, 1, "ABC", 4, "ABC       "},
        {"control characters unusable", "a\t\x01\x1f" + Enter, "", 10, 1, "A", 2, "A         "},
        {"start 0 counts as 1", "x" + Enter, "abc", 10, 0, "Xabc", 2, "Xabc      "},
        {"start past the text", "x" + Enter, "abc", 10, 200, "abcX", 5, "abcX      "},
        {"full text refuses a character", "z" + Enter, "abc", 3, 1, "abc", 1, "abc       "},
        {"insert into a full field's last cell", Left + "z" + Enter, "ab", 3, 3, "aZb", 3, "aZb       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditResult r = RunEdit(c.keys, c.start, c.maxLen, c.startPos);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(ScreenText(FieldRow, FieldColumn, FieldColumn + 9), c.shown);
    }
}

// Word left goes to the first letter of a word, word right to the blank after one. From 4, word
// right skips the blanks at 4 and 5, passes "def" and stops on 9; from 9 it passes "ghi" to 13,
// just after the text.
TEST(EditLine, WordMoves) {
    struct Case {
        std::string key;
        int from, to;
    };
    // 'abc  def ghi': blanks at 4, 5 and 9.
    const Case cases[] = {
        {CtrlLeft, 13, 10},  {CtrlLeft, 12, 10},  {CtrlLeft, 11, 10},  {CtrlLeft, 10, 6},
        {CtrlLeft, 9, 6},    {CtrlLeft, 8, 6},    {CtrlLeft, 7, 6},    {CtrlLeft, 6, 1},
        {CtrlLeft, 5, 1},    {CtrlLeft, 4, 1},    {CtrlLeft, 3, 1},    {CtrlLeft, 2, 1},
        {CtrlLeft, 1, 1},    {CtrlRight, 1, 4},   {CtrlRight, 2, 4},   {CtrlRight, 3, 4},
        {CtrlRight, 4, 9},   {CtrlRight, 5, 9},   {CtrlRight, 6, 9},   {CtrlRight, 7, 9},
        {CtrlRight, 8, 9},   {CtrlRight, 9, 13},  {CtrlRight, 10, 13}, {CtrlRight, 11, 13},
        {CtrlRight, 12, 13}, {CtrlRight, 13, 13},
    };
    for (const Case& c : cases) {
        // A field of 20 leaves room behind the 12 characters, so place 13 exists for the cursor.
        const EditResult r = RunEdit(c.key + Enter, "abc  def ghi", 20, static_cast<uint8_t>(c.from));
        EXPECT_EQ(r.position, c.to) << (c.key == CtrlLeft ? "Ctrl-Left from " : "Ctrl-Right from ") << c.from;
        EXPECT_EQ(r.text, "abc  def ghi");
    }
    // Only blanks before the cursor.
    EXPECT_EQ(RunEdit(CtrlLeft + Enter, "   ab", 10, 3).position, 1);
    // A trailing blank ends the last word: word right stops on it, not after the text.
    EXPECT_EQ(RunEdit(CtrlRight + Enter, "abc ", 10, 1).position, 4);
    // A full field: word right stops on the last character, and from there is unusable.
    EXPECT_EQ(RunEdit(CtrlRight + Enter, "abc def", 7, 4).position, 7);
    EXPECT_EQ(RunEdit(CtrlRight + Enter, "abc def", 7, 7).position, 7);
    EXPECT_EQ(RunEdit(Right + Enter, "abc def", 7, 7).position, 7);
}

// The mode letter works in either case, and another value, even zero, leaves letters as typed.
// Digits are not changed.
TEST(EditLine, CaseForcing) {
    struct Case {
        char mode;
        std::string text;
    };
    for (const Case& c : {Case{'U', "ABC1"}, Case{'u', "ABC1"}, Case{'L', "abc1"}, Case{'l', "abc1"},
                          Case{'x', "AbC1"}, Case{'\0', "AbC1"}}) {
        EXPECT_EQ(RunEdit("AbC1" + Enter, "", 10, 1, 27, 1, c.mode).text, c.text) << c.mode;
    }
}

// Status 2 means the exit key ended the edit and 0 that Enter did. The text keeps its changes
// either way, so a caller that wants to cancel needs its own copy of the old text.
TEST(EditLine, ExitKeyAsCharacterOrScanCode) {
    EditResult r = RunEdit("AbC" + Esc, "", 10, 1, 27, 1, 'l');
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.status, 2);

    // F1 as the exit key; Esc is then an ordinary control character.
    r = RunEdit(Esc + "x" + F1, "", 10, 1, 59, 0, 'U');
    EXPECT_EQ(r.text, "X");
    EXPECT_EQ(r.status, 2);

    // The character exit key is tested before case forcing.
    r = RunEdit("Qq", "", 10, 1, 'q', 1, 'U');
    // Forcing Q and q to one case before the test would have ended the edit at the first key. As
    // it is, Q differs from q and goes into the text, and q then ends the edit.
    EXPECT_EQ(r.text, "Q");
    EXPECT_EQ(r.status, 2);

    // A script that runs out reads Esc, which abandons the edit.
    r = RunEdit("ab", "", 10);
    EXPECT_EQ(r.text, "AB");
    EXPECT_EQ(r.status, 2);
}

// Only overlong text gives Status 1. The other refusals give 0, the same as Enter, so callers
// cannot tell them apart by Status.
TEST(EditLine, RefusedStartsReadNoKey) {
    struct Case {
        const char* name;
        std::string start;
        uint8_t column, row, maxLen, startPos, status;
    };
    const Case cases[] = {
        {"text longer than the field", "hello", 11, 4, 4, 1, 1},
        {"cursor past a full field", "hello", 11, 4, 5, 6, 0},
        {"row 0", "hi", 11, 0, 5, 1, 0},
        {"column 0", "hi", 0, 4, 5, 1, 0},
        {"max length 0", "", 11, 4, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachine({.Keys = "x\r"});
        LongStr text(c.start);
        Status = 9;
        EditLine(text.Ref(), c.column, c.row, 7, c.maxLen, c.startPos, 27, 1, 'U');
        EXPECT_EQ(Status, c.status);
        EXPECT_EQ(text.View(), c.start);
        // The low byte 0x78 is x and the high byte 0x2D its scan code, so the first scripted key
        // was not used up.
        EXPECT_EQ(TheMachine().Keys.ReadKey(), 0x2D78);  // the keys are still there
    }
}

// The smaller of the two limits wins: the field allows 10 characters but the string holds 3, so d,
// e and f are refused and Enter still ends the edit normally.
TEST(EditLine, NeverGrowsTheTextPastItsStorage) {
    FreshMachine({.Keys = "abcdef\r"});
    PString<3> text;
    EditLine(text.Ref(), 1, 1, 7, 10, 1, 27, 1, 'U');
    EXPECT_EQ(text.View(), "ABC");
    EXPECT_EQ(Status, 0);
}

}  // namespace
