#pragma once
// The heap: one fixed arena with a first-fit list of free blocks, as a DOS program's heap
// is one fixed region below the top of memory. It answers the total of free memory and
// the largest free block, and gives and takes back blocks of up to 65535 bytes.

#include <cstdint>
#include <memory>

class Heap {
public:
    explicit Heap(uint32_t sizeBytes);

    // Null when no free block is large enough.
    void* Get(uint16_t sizeBytes);
    // Gives a block back; sizeBytes must be the size it was taken with.
    void Free(void* block, uint16_t sizeBytes);
    int32_t MemAvail() const;  // sum of all free blocks
    int32_t MaxAvail() const;  // largest free block
    uint32_t SizeBytes() const { return Size; }

private:
    // Blocks are kept in units of 8 bytes, the size of one free-list entry: no free block is
    // smaller than the entry that records it, and the free-block table stays small.
    static constexpr uint32_t Granule = 8;
    struct FreeBlock {
        uint32_t Offset;
        uint32_t Length;
    };
    static constexpr int MaxFreeBlocks = 4096;

    static uint32_t Rounded(uint16_t sizeBytes);
    void Insert(uint32_t offset, uint32_t length);

    uint32_t Size;
    std::unique_ptr<uint8_t[]> Arena;
    std::unique_ptr<FreeBlock[]> Blocks;  // sorted by offset, adjacent blocks merged
    int BlockCount = 0;
};
