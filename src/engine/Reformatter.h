#pragma once
// The paragraph reformatter: every CR ends a paragraph; lines are rebuilt to a chosen
// length, broken after the last blank that fits, and every paragraph after the first is
// indented.

#include <bitset>
#include <cstdint>

#include "common/PString.h"
#include "engine/BlockFilter.h"

class Reformatter : public BlockFilter {
public:
    void Init();
    void ProcessBlock() override;
    // The reflow fields set up for a line length and an indent, as the end of Init does.
    void SetupReflow(int16_t lineLength, uint16_t indentSize);

    int16_t LineLength = 0;
    int16_t WrapLength = 0;
    std::bitset<256> DropSet;
    PString<255> LineBuf;  // a whole line of up to 255 characters; see MaxPending
    uint16_t BreakPos = 0;
    PString<10> IndentStr;
    PString<2> LineEnd;
    bool LineReady = false;
};
