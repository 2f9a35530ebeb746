// Placeholder
#include "engine/SettingsDialog.h"
void LineSettingsDialog(int16_t&, uint16_t&) {}
