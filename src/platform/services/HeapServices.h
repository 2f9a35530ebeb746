#pragma once
// The heap of the stand-in machine: blocks of at most 65535 bytes, since a block's size is
// a 16-bit count, and the free total and largest free block the program checks before it
// asks for a buffer.

#include <cstdint>

void* HeapGet(uint16_t sizeBytes);
void HeapFree(void* block, uint16_t sizeBytes);
int32_t HeapMemAvail();
int32_t HeapMaxAvail();
