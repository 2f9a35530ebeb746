#include "platform/machine/Heap.h"

#include <gtest/gtest.h>

TEST(Heap, FreeTotalAndLargestBlockFollowTakesAndReturns) {
    Heap heap(4096);
    EXPECT_EQ(heap.MemAvail(), 4096);
    EXPECT_EQ(heap.MaxAvail(), 4096);
    void* a = heap.Get(1000);
    void* b = heap.Get(1000);
    void* c = heap.Get(1000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    heap.Free(b, 1000);
    // The hole in the middle and the rest at the end are two blocks.
    EXPECT_EQ(heap.MemAvail(), 4096 - 2000);
    EXPECT_EQ(heap.MaxAvail(), 4096 - 3000 > 1000 ? 4096 - 3000 : 1000);
    EXPECT_EQ(heap.Get(2000), nullptr);
    heap.Free(a, 1000);
    heap.Free(c, 1000);
    // Neighbours merge back into one block.
    EXPECT_EQ(heap.MemAvail(), 4096);
    EXPECT_EQ(heap.MaxAvail(), 4096);
}

TEST(Heap, FirstFitReusesTheFirstHoleLargeEnough) {
    Heap heap(8192);
    void* a = heap.Get(512);
    void* b = heap.Get(512);
    heap.Get(512);
    heap.Free(a, 512);
    heap.Free(b, 512);
    EXPECT_EQ(heap.Get(1024), a);

    // A 1024-byte hole, then a 512-byte one: the first that fits is taken, not the closest.
    Heap holes(8192);
    void* large = holes.Get(1024);
    holes.Get(8);
    void* small = holes.Get(512);
    holes.Get(8);
    holes.Free(large, 1024);
    holes.Free(small, 512);
    EXPECT_EQ(holes.Get(256), large);
}

TEST(Heap, BlocksAreAlignedForCells) {
    Heap heap(1024);
    void* odd = heap.Get(3);
    void* next = heap.Get(10);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(next) % 8, 0U);
    EXPECT_NE(odd, next);
}
