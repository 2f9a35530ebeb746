#pragma once
// The heap of the stand-in machine, as the program's run-time library offers it.

#include <cstdint>

void* HeapGet(uint16_t sizeBytes);
void HeapFree(void* block, uint16_t sizeBytes);
int32_t HeapMemAvail();
int32_t HeapMaxAvail();
