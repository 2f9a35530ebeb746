#include "engine/refill/LineOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// An output of a few bytes a pass, drained again and again: what was put goes out whole
// and in order, line ends where asked, however few free bytes each pass has.
TEST(LineOutputTest, WhatTheOutputHasNoRoomForWaitsInTheSpillInOrder) {
    for (const uint16_t freeBytes : {uint16_t{1}, uint16_t{3}, uint16_t{7}, uint16_t{64}}) {
        std::array<uint8_t, 64> block{};
        uint16_t count = 0;
        LineOutput output;
        output.Reset();
        output.Bind(block.data(), &count, freeBytes);
        std::string written;
        const auto pass = [&] {
            written.append(reinterpret_cast<const char*>(block.data()), count);
            count = 0;
        };
        output.Put(Bytes("first line"), 10, true);
        // Nothing more is taken while bytes wait for the output.
        EXPECT_EQ(output.Blocked(), freeBytes < 12) << freeBytes;
        if (output.Blocked()) {
            EXPECT_EQ(output.EmitRun(Bytes("kept"), 4), 0u) << freeBytes;
        }
        while (!output.Drain()) pass();
        output.EmitLine(Bytes("> "), 2);
        while (!output.Drain()) pass();
        EXPECT_EQ(output.EmitRun(Bytes("kept"), 4), 4u) << freeBytes;
        while (!output.Drain()) pass();
        pass();
        EXPECT_EQ(written, "first line\r\n> \r\nkept") << freeBytes;
    }
}

TEST(LineOutputTest, ARunLongerThanTheSpillIsTakenInPart) {
    std::array<uint8_t, 16> block{};
    uint16_t count = 0;
    LineOutput output;
    output.Reset();
    output.Bind(block.data(), &count, static_cast<uint16_t>(block.size()));
    const std::string run(LineOutput::SpillCapacity + 100, 'x');
    EXPECT_EQ(output.EmitRun(Bytes(run), static_cast<uint32_t>(run.size())), LineOutput::SpillCapacity);
    EXPECT_TRUE(output.Blocked());
    EXPECT_EQ(count, block.size());
}

}  // namespace
