// Placeholder
#include "screen/Alerts.h"
void* CheckedAlloc(int32_t) { return nullptr; }
void ErrorBox(std::string_view) {}
void Beep() {}
void WaitForEnter() {}
uint8_t LastPos(std::string_view, char) { return 0; }
