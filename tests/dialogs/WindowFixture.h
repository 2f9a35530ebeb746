#pragma once
// What the window tests share: a machine set up as the program starts it, a screen of
// distinct cells to cover, and snapshots of the visible screen to compare.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "TestMachine.h"
#include "screen/Display.h"

namespace WindowFixture {

using Snapshot = std::array<uint8_t, VisibleBytes>;

// Every cell different from its neighbours, characters and attributes, so a restore that
// is off by one cell or loses the attributes shows.
inline void FillPattern() {
    VideoMemory& video = TheMachine().Video;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const uint32_t offset = VideoMemory::OffsetOf(column, row);
            video.Poke(offset, static_cast<uint8_t>('A' + (column + row) % 26));
            video.Poke(offset + 1, static_cast<uint8_t>((column * 7 + row * 3) & 0x7F));
        }
    }
}

inline Snapshot TakeSnapshot() {
    Snapshot shot{};
    std::memcpy(shot.data(), TheMachine().Video.Data(), shot.size());
    return shot;
}

inline uint8_t CharAt(int column, int row) { return TheMachine().Video.CharAt(column, row); }
inline uint8_t AttrAt(int column, int row) { return TheMachine().Video.AttrAt(column, row); }

inline Machine& StartMachine(std::string keys = {}, uint32_t heapBytes = 512 * 1024) {
    Machine& machine = FreshMachine({.Keys = std::move(keys), .HeapSizeBytes = heapBytes});
    SetupDisplay();
    return machine;
}

}  // namespace WindowFixture
