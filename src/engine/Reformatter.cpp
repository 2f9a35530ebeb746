// Placeholder
#include "engine/Reformatter.h"
void Reformatter::Init() {}
void Reformatter::ProcessBlock() {}
void Reformatter::SetupReflow(int16_t, uint16_t) {}
