// Placeholder
#include "screen/Keys.h"
uint8_t GetKey() { return 27; }
void EditLine(StrRef, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, char) {}
