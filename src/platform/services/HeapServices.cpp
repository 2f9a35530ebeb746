/*
 * Hands each heap request to the one machine's Memory, so blocks and both free counts come from
 * the same heap.
 */
#include "platform/services/HeapServices.h"

#include "platform/machine/Machine.h"

void* HeapGet(uint16_t sizeBytes) { return TheMachine().Memory.Get(sizeBytes); }
void HeapFree(void* block, uint16_t sizeBytes) { TheMachine().Memory.Free(block, sizeBytes); }
int32_t HeapMemAvail() { return TheMachine().Memory.MemAvail(); }
int32_t HeapMaxAvail() { return TheMachine().Memory.MaxAvail(); }
