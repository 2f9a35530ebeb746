#include "platform/machine/Heap.h"

#include <algorithm>


// Neither the arena nor the table is cleared: memory a program gets from its heap holds
// whatever was there, and untouched pages cost no memory until the program uses them.
Heap::Heap(uint32_t sizeBytes)
    : Size(sizeBytes / Granule * Granule),
      Arena(std::make_unique_for_overwrite<uint8_t[]>(Size == 0 ? 1 : Size)),
      Blocks(std::make_unique_for_overwrite<FreeBlock[]>(MaxFreeBlocks)) {
    if (Size > 0) {
        Blocks[0] = {0, Size};
        BlockCount = 1;
    }
}

uint32_t Heap::Rounded(uint16_t sizeBytes) {
    const uint32_t n = sizeBytes == 0 ? 1 : sizeBytes;
    return (n + Granule - 1) / Granule * Granule;
}

void* Heap::Get(uint16_t sizeBytes) {
    const uint32_t need = Rounded(sizeBytes);
    for (int i = 0; i < BlockCount; ++i) {
        FreeBlock& block = Blocks[i];
        if (block.Length < need) continue;
        uint8_t* result = Arena.get() + block.Offset;
        block.Offset += need;
        block.Length -= need;
        if (block.Length == 0) {
            std::copy(&Blocks[i + 1], &Blocks[BlockCount], &Blocks[i]);
            --BlockCount;
        }
        return result;
    }
    return nullptr;
}

void Heap::Free(void* block, uint16_t sizeBytes) {
    if (block == nullptr) return;
    const auto* p = static_cast<uint8_t*>(block);
    if (p < Arena.get() || p >= Arena.get() + Size) return;
    const auto offset = static_cast<uint32_t>(p - Arena.get());
    Insert(offset, std::min(Rounded(sizeBytes), Size - offset));
}

void Heap::Insert(uint32_t offset, uint32_t length) {
    int at = 0;
    while (at < BlockCount && Blocks[at].Offset < offset) ++at;
    const bool joinsPrevious = at > 0 && Blocks[at - 1].Offset + Blocks[at - 1].Length == offset;
    const bool joinsNext = at < BlockCount && offset + length == Blocks[at].Offset;
    if (joinsPrevious && joinsNext) {
        Blocks[at - 1].Length += length + Blocks[at].Length;
        std::copy(&Blocks[at + 1], &Blocks[BlockCount], &Blocks[at]);
        --BlockCount;
    } else if (joinsPrevious) {
        Blocks[at - 1].Length += length;
    } else if (joinsNext) {
        Blocks[at].Offset = offset;
        Blocks[at].Length += length;
    } else if (BlockCount < MaxFreeBlocks) {
        std::copy_backward(&Blocks[at], &Blocks[BlockCount], &Blocks[BlockCount + 1]);
        Blocks[at] = {offset, length};
        ++BlockCount;
    }
    // With the free list full the block is lost to the heap rather than the list grown: a
    // fixed table keeps the heap free of allocation.
}

int32_t Heap::MemAvail() const {
    int64_t total = 0;
    for (int i = 0; i < BlockCount; ++i) total += Blocks[i].Length;
    return static_cast<int32_t>(total);
}

int32_t Heap::MaxAvail() const {
    uint32_t largest = 0;
    for (int i = 0; i < BlockCount; ++i) largest = std::max(largest, Blocks[i].Length);
    return static_cast<int32_t>(largest);
}
