#pragma once
// Key reading and the one-line editor.

#include <cstdint>

#include "common/KeyCodes.h"
#include "common/PString.h"

uint8_t GetKey();
void EditLine(StrRef text, uint8_t column, uint8_t row, uint8_t attr, uint8_t maxLen,
              uint8_t startPos, uint8_t exitKey, uint8_t exitKeyIsChar, char caseMode);
