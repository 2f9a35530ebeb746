// Placeholder
#include "dos/DirListing.h"
void ListDirectory(uint16_t, uint8_t, uint8_t) {}
PString<15> DateTimeText(int32_t) { return {}; }
char AttrLetter(uint8_t) { return ' '; }
