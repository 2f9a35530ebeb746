#pragma once
// Key reading and the one-line editor.

#include <cstdint>

#include "common/PString.h"

// Scan codes of the extended keys the program tests.
enum class ScanCode : uint8_t {
    F1 = 59,
    F2 = 60,
    Home = 71,
    Up = 72,
    PgUp = 73,
    Left = 75,
    Right = 77,
    End = 79,
    Down = 80,
    PgDn = 81,
    Del = 83,
    CtrlLeft = 115,
    CtrlRight = 116,
};

uint8_t GetKey();
void EditLine(StrRef text, uint8_t column, uint8_t row, uint8_t attr, uint8_t maxLen,
              uint8_t startPos, uint8_t exitKey, uint8_t exitKeyIsChar, char caseMode);
