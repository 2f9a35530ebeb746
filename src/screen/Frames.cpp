// Placeholder
#include "screen/Frames.h"
void DrawFrame(char, char, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void WriteCentred(std::string_view, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void WriteWrapped(std::string_view, uint8_t&, uint8_t&, uint8_t, uint8_t, uint8_t) {}
