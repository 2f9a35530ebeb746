#pragma once
// Key reading and the one-line editor.

#include <cstdint>
#include <string_view>

#include "common/KeyCodes.h"
#include "common/PString.h"

uint8_t GetKey();

// The edit's arguments that say where it starts, what ends it and how letters are taken.
inline constexpr uint8_t EditFromFirstChar = 1;  // startPos: the cursor on the first character
inline constexpr uint8_t ExitKeyIsChar = 1;      // exitKey is a character, such as KeyChar::Esc
inline constexpr uint8_t ExitKeyIsScan = 0;      // exitKey is the scan code of an extended key
inline constexpr char ForceUpperCase = 'U';
inline constexpr char ForceLowerCase = 'L';
inline constexpr char KeepCase = ' ';

// Told after each key the editor takes, but the keys that end it, with the text as the key
// left it; the text must be left as it is.
struct EditWatch {
    void (*AfterKey)(void* context, std::string_view text) = nullptr;
    void* Context = nullptr;
};

// Status is 0 after Enter, StatusEditExitKey after the exit key, StatusTextTooLong when the
// starting text does not fit the field.
void EditLine(StrRef text, uint8_t column, uint8_t row, uint8_t attr, uint8_t maxLen, uint8_t startPos,
              uint8_t exitKey, uint8_t exitKeyIsChar, char caseMode, const EditWatch& watch = {});
