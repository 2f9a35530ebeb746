// The ASCII run that the UTF-8 fills and the tally of dropped letters pass over: it ends
// at the first byte from 128 up wherever that lies against its 64- and 8-byte tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/reflow/TextChunks.h"

namespace {

TEST(TextChunksTest, AnAsciiRunEndsAtTheFirstHighByteAtEveryPlace) {
    for (const uint8_t high : {uint8_t{0x80}, uint8_t{0xC3}, uint8_t{0xFF}}) {
        for (uint32_t count = 0; count <= 140; ++count) {
            std::vector<uint8_t> bytes(count + 8, 'a');
            bytes[count] = high;  // past the count: never looked at
            EXPECT_EQ(TextChunks::AsciiRun(bytes.data(), count), count) << "count " << count;
            for (uint32_t at = 0; at < count; ++at) {
                bytes[at] = high;
                EXPECT_EQ(TextChunks::AsciiRun(bytes.data(), count), at)
                    << "count " << count << ", at " << at;
                bytes[at] = at % 2 == 0 ? 0x7F : 0x00;
            }
        }
    }
}

}  // namespace
