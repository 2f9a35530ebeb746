// Placeholder
#include "dialogs/Window.h"
uint16_t TextWindow::AskNumber(std::string_view, std::string_view, uint16_t, uint16_t) { return 0; }
