#pragma once
// What the window tests share: a machine set up as the program starts it, and short ways
// to read a cell.

#include <cstdint>
#include <string>

#include "TestMachine.h"
#include "screen/Display.h"

namespace WindowFixture {

inline uint8_t CharAt(int column, int row) { return TheMachine().Video.CharAt(column, row); }
inline uint8_t AttrAt(int column, int row) { return TheMachine().Video.AttrAt(column, row); }

inline Machine& StartMachine(std::string keys = {}, uint32_t heapBytes = 512 * 1024) {
    Machine& machine = FreshMachine({.Keys = std::move(keys), .HeapSizeBytes = heapBytes});
    SetupDisplay();
    return machine;
}

}  // namespace WindowFixture
