// Placeholder
#include "dos/DosErrors.h"
std::string_view DosErrorText(uint8_t) { return "Unknown disk error"; }
void DosErrorReport(uint8_t) {}
void IoCheck() {}
