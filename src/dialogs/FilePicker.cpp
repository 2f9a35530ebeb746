// Placeholder
#include "dialogs/FilePicker.h"
TitleStr PickFile() { return {}; }
void OptionsMenu() {}
