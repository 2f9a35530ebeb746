#include "screen/Keys.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "common/Blank.h"
#include "common/Globals.h"
#include "platform/services/Bios.h"
#include "platform/services/Dos.h"

namespace {

enum class CaseForcing : uint8_t { None = 0, Upper = 1, Lower = 2 };

// The working state of one edit. The field is MaxLen cells on Row from FirstColumn; the
// cursor stands on character CursorPos (1-based), or just after the text when CursorPos is
// the length + 1.
struct Edit {
    StrRef Text;
    int FirstColumn;
    int LastColumn;
    uint8_t Row;
    uint8_t Attr;
    int MaxLen;
    int Limit;  // the longest text the caller's storage can take, never past MaxLen
    int CursorPos;

    int Length() const { return Text.Length(); }
    int CursorColumn() const { return FirstColumn + CursorPos - 1; }
    bool CursorOnLastCell() const { return CursorColumn() == LastColumn; }
    bool BlankAt(int pos) const { return Text.At(static_cast<std::size_t>(pos)) == Blank; }

    void PlaceCursor(int column) const {
        BiosSetCursorPosition(static_cast<uint8_t>(Row - 1), static_cast<uint8_t>(column - 1));
    }
    void PlaceCursor() const { PlaceCursor(CursorColumn()); }
    // Every cell the editor draws goes through the BIOS: place the cursor, then write the
    // character with its attribute once, on page 0.
    void DrawCell(int column, char c) const {
        PlaceCursor(column);
        BiosWriteCharAttr(static_cast<uint8_t>(c), Attr, 1);
    }
    void Redraw(int fromPos, int fromColumn, bool trailingBlank) const {
        int column = fromColumn;
        for (int pos = fromPos; pos <= Length(); ++pos, ++column) {
            DrawCell(column, Text.At(static_cast<std::size_t>(pos)));
        }
        if (trailingBlank) DrawCell(column, Blank);
    }

    void DeleteAtCursor() {
        const int length = Length();
        for (int pos = CursorPos; pos < length; ++pos) {
            Text.Put(static_cast<std::size_t>(pos), Text.At(static_cast<std::size_t>(pos + 1)));
        }
        Text.SetLength(static_cast<uint8_t>(length - 1));
        // The blank after the text wipes its former last character.
        Redraw(CursorPos, CursorColumn(), true);
        PlaceCursor();
    }

    void InsertAtCursor(char c) {
        const int length = Length();
        Text.SetLength(static_cast<uint8_t>(length + 1));
        for (int pos = length; pos >= CursorPos; --pos) {
            Text.Put(static_cast<std::size_t>(pos + 1), Text.At(static_cast<std::size_t>(pos)));
        }
        Text.Put(static_cast<std::size_t>(CursorPos), c);
        Redraw(CursorPos, CursorColumn(), false);
        // A character appended in the field's last cell keeps the cursor on it.
        if (CursorColumn() + 1 <= LastColumn) ++CursorPos;
        PlaceCursor();
    }

    // Lands on the first character of the word before the cursor.
    void WordLeft() {
        int pos = CursorPos - 1;
        if (BlankAt(pos)) {
            while (pos >= 1 && BlankAt(pos)) --pos;
            if (pos == 0) {
                CursorPos = 1;
                return;
            }
        }
        while (pos >= 1 && !BlankAt(pos)) --pos;
        CursorPos = pos + 1;
    }

    // Lands on the blank that ends the word at or after the cursor.
    void WordRight() {
        const int length = Length();
        int pos = CursorPos;
        if (BlankAt(pos)) {
            while (pos <= length && BlankAt(pos)) ++pos;
        }
        while (pos <= length && !BlankAt(pos)) ++pos;
        if (pos <= length) CursorPos = pos;
        else CursorPos = length == MaxLen ? length : length + 1;
    }

    // The cursor keys, the word moves and Del; extended keys the editor does not know are
    // ignored.
    void OnExtendedKey(uint8_t scan) {
        const bool afterText = CursorPos > Length();
        switch (static_cast<ScanCode>(scan)) {
            case ScanCode::Left:
                if (CursorPos > 1) {
                    --CursorPos;
                    PlaceCursor();
                }
                break;
            case ScanCode::Right:
                if (!afterText && !CursorOnLastCell()) {
                    ++CursorPos;
                    PlaceCursor();
                }
                break;
            case ScanCode::CtrlLeft:
                if (CursorPos > 1) {
                    WordLeft();
                    PlaceCursor();
                }
                break;
            case ScanCode::CtrlRight:
                if (!afterText && !CursorOnLastCell()) {
                    WordRight();
                    PlaceCursor();
                }
                break;
            case ScanCode::Del:
                if (!afterText) DeleteAtCursor();
                break;
            default:
                break;
        }
    }

    // Backspace and the characters that are typed in. Other control characters (Tab, and
    // Esc when it is not the exit key) and a character for a full text are unusable:
    // nothing changes.
    void OnCharacter(uint8_t c) {
        if (c == KeyChar::Backspace) {
            if (CursorPos > 1) {
                --CursorPos;
                DeleteAtCursor();
            }
        } else if (c >= Blank && Length() < Limit) {
            InsertAtCursor(static_cast<char>(c));
        }
    }
};

CaseForcing CaseForcingOf(char caseMode) {
    auto mode = static_cast<uint8_t>(caseMode);
    if (mode >= 'a') mode = static_cast<uint8_t>(mode - 32);
    if (mode == 'U') return CaseForcing::Upper;
    if (mode == 'L') return CaseForcing::Lower;
    return CaseForcing::None;
}

uint8_t ForceCase(uint8_t c, CaseForcing forcing) {
    const auto character = static_cast<char>(c);
    if (forcing == CaseForcing::Upper) return static_cast<uint8_t>(UpperAscii(character));
    if (forcing == CaseForcing::Lower) return static_cast<uint8_t>(LowerAscii(character));
    return c;
}

}  // namespace

uint8_t GetKey() {
    ExtendedKey = false;
    EscPressed = false;
    const uint16_t keyWord = BiosReadKey();  // INT 16h function 10h
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    const auto scanCode = static_cast<uint8_t>(keyWord >> 8);
    // Both prefixes carry the same scan codes, so the numeric pad's arrows and the cursor
    // block's read alike.
    if (character == KeyChar::Extended || character == KeyChar::CursorBlock) {
        ExtendedKey = true;
        return scanCode;
    }
    // A 27 typed with Alt and the numeric pad has scan code 0: it is not the Esc key.
    if (character == KeyChar::Esc && scanCode != 0) EscPressed = true;
    return character;
}

void EditLine(StrRef text, uint8_t column, uint8_t row, uint8_t attr, uint8_t maxLen, uint8_t startPos,
              uint8_t exitKey, uint8_t exitKeyIsChar, char caseMode, const EditWatch& watch) {
    Status = 0;
    const uint8_t charExit = exitKeyIsChar != 0 ? exitKey : 0;
    const uint8_t scanExit = exitKeyIsChar != 0 ? 0 : exitKey;
    const CaseForcing forcing = CaseForcingOf(caseMode);
    if (row == 0 || column == 0 || maxLen == 0) return;

    Edit edit{text, column, column + maxLen - 1, row, attr, maxLen, std::min<int>(maxLen, text.Capacity()),
              1};
    if (edit.Length() > maxLen) {
        Status = StatusTextTooLong;
        return;
    }
    edit.CursorPos = std::min(std::max<int>(startPos, 1), edit.Length() + 1);
    if (edit.CursorColumn() > edit.LastColumn) return;
    // The caller has shown the starting text already; only the cursor is placed.
    edit.PlaceCursor();

    for (;;) {
        const uint8_t first = DosReadCharNoEcho();  // DOS function 07h
        if (first == KeyChar::Extended) {
            const uint8_t scan = DosReadCharNoEcho();  // the scan code follows
            if (scanExit != 0 && scan == scanExit) {
                Status = StatusEditExitKey;
                return;
            }
            edit.OnExtendedKey(scan);
            if (watch.AfterKey != nullptr) watch.AfterKey(watch.Context, text.View());
            continue;
        }
        // The character exit key is tested before case forcing.
        if (charExit != 0 && first == charExit) {
            Status = StatusEditExitKey;
            return;
        }
        const uint8_t c = ForceCase(first, forcing);
        if (c == KeyChar::Enter) {
            Status = 0;
            return;
        }
        edit.OnCharacter(c);
        if (watch.AfterKey != nullptr) watch.AfterKey(watch.Context, text.View());
    }
}
