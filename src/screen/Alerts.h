#pragma once
// Alerts, checked allocation and the small services the rest of the program leans on.

#include <cstdint>
#include <string_view>

void* CheckedAlloc(int32_t sizeBytes);
void ErrorBox(std::string_view message);
void Beep();
void WaitForEnter();
uint8_t LastPos(std::string_view s, char c);
