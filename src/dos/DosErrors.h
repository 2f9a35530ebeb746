#pragma once
// Turning DOS and file-layer error codes into messages in the alert box.

#include <cstdint>
#include <string_view>

std::string_view DosErrorText(uint8_t code);
void DosErrorReport(uint8_t code);
void IoCheck();
// The report of a failed creation of the output. Where the output is to be written in
// place and its old bytes have no room to be kept, the words say so, not a disk error.
void OutputErrorReport(uint8_t code);
// IoCheck for the creation of the output.
void OutputIoCheck();
