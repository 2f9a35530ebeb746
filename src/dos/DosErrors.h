#pragma once
// Turning DOS and file-layer error codes into messages in the alert box.

#include <cstdint>
#include <string_view>

std::string_view DosErrorText(uint8_t code);
void DosErrorReport(uint8_t code);
void IoCheck();
