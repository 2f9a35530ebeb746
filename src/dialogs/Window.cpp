// Placeholder
#include "dialogs/Window.h"
uint8_t HighAttrOf(uint8_t attr) { return static_cast<uint8_t>(((attr & 7) << 4) | ((attr >> 4) & 7)); }
void Window::Open(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void Window::ShowDouble() {}
void Window::ShowSingle() {}
void Window::SetTitle(std::string_view) {}
void Window::SetFooter(std::string_view) {}
void Window::Close() {}
void MenuWindow::OpenMenu(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void MenuWindow::DrawBar() {}
void MenuWindow::ClearBar() {}
void MenuWindow::BarUp() {}
void MenuWindow::BarDown() {}
TitleStr MenuWindow::ReadPick(uint8_t) { return {}; }
char MenuWindow::ReadChoice(uint8_t) { return 0; }
void MenuWindow::CloseMenu() {}
void TextWindow::OpenText(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void TextWindow::WriteText(std::string_view, bool) {}
void TextWindow::NewLine(uint8_t) {}
void TextWindow::CloseText() {}
