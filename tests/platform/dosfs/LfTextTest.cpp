// The LF-only text form's conversion against the rule byte by byte: whatever the source's
// and the room's sizes, the line ends placed where vectors of sixteen bytes meet, dense or
// rare, what comes out is the rule's, and what a call cut off comes first in the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/dosfs/LfText.h"

namespace {

// Each LF that no CR precedes read as CR LF.
std::string ReadByTheRule(const std::string& host) {
    std::string program;
    for (std::size_t i = 0; i < host.size(); ++i) {
        if (host[i] == '\n' && (i == 0 || host[i - 1] != '\r')) program += '\r';
        program += host[i];
    }
    return program;
}

// Each CR LF written as LF; every other CR stays.
std::string WrittenByTheRule(const std::string& program) {
    std::string host;
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (!(program[i] == '\r' && i + 1 < program.size() && program[i + 1] == '\n')) host += program[i];
    }
    return host;
}

// Texts whose line ends fall on every place in a step and its edges: lines of each length
// up to longest, runs of line ends, lone CRs, CR LF and LF mixed.
std::string Mixed(unsigned seed, const char* const* ends, std::size_t endCount, unsigned longest = 40) {
    std::string text;
    unsigned state = seed;
    for (int line = 0; line < 400; ++line) {
        state = state * 1103515245u + 12345u;
        text += std::string((state >> 16) % (longest + 1), static_cast<char>('a' + line % 26));
        text += ends[(state >> 8) % endCount];
    }
    return text;
}

std::vector<std::string> Texts() {
    const char* const unixEnds[] = {"\n", "\n\n", "\r", "\r\n", "\n\r", "\n\n\n\n"};
    const char* const dosEnds[] = {"\r\n", "\r\n\r\n", "\r", "\r\r\n", "\n", "\r\n\r\n\r\n"};
    return {
        "",
        "\n",
        "\r",
        std::string(100, '\n'),
        std::string(100, '\r'),
        std::string(15, 'x') + "\r\n" + std::string(14, 'y') + "\n\r",
        Mixed(1, unixEnds, 6),
        Mixed(2, dosEnds, 6),
        Mixed(3, unixEnds, 2),
        Mixed(4, dosEnds, 2),
        Mixed(5, unixEnds, 6, 300),
        Mixed(6, dosEnds, 6, 300),
    };
}

// The whole text through calls of the given sizes: each call offers up to step source
// bytes and room bytes of space, as a chunk's end and a block's end cut them. Nothing is
// placed past the room, and every source byte is taken.
template <typename State, typename Convert>
std::string Through(const std::string& text, std::size_t step, std::size_t room, State& state,
                    Convert convert) {
    std::string out;
    std::string space(room + 64, '#');
    std::size_t at = 0;
    for (;;) {
        const std::size_t size = std::min(step, text.size() - at);
        const LfCopy copy = convert(text.data() + at, size, space.data(), room, state);
        EXPECT_LE(copy.Given, room);
        EXPECT_EQ(space.compare(room, std::string::npos, std::string(64, '#')), 0) << "past the room";
        out.append(space.data(), copy.Given);
        at += copy.Taken;
        if (copy.Taken == 0 && copy.Given == 0) break;
    }
    EXPECT_EQ(at, text.size());
    return out;
}

std::string Spread(const std::string& host, std::size_t step, std::size_t room, LfSteps steps) {
    LfReading state;
    return Through(
        host, step, room, state,
        [steps](const char* from, std::size_t size, char* to, std::size_t space, LfReading& reading) {
            return SpreadLfText(from, size, to, space, reading, steps);
        });
}

std::string Pack(const std::string& program, std::size_t step, std::size_t room, LfSteps steps) {
    LfWriting state;
    std::string out =
        Through(program, step, room, state,
                [steps](const char* from, std::size_t size, char* to, std::size_t space, LfWriting& writing) {
                    return PackLfText(from, size, to, space, writing, steps);
                });
    // The CR that ended the last block is the file's last byte.
    if (state.CrHeld) out += '\r';
    return out;
}

TEST(LfText, EverySizeAndEveryWayGivesTheRule) {
    const std::size_t sizes[] = {1, 2, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200, 4096};
    for (const LfSteps steps : {LfSteps::Bytes, LfSteps::Sse2, LfSteps::Avx2, LfSteps::Avx512}) {
        if (!LfStepsRun(steps)) continue;
        for (const std::string& text : Texts()) {
            const std::string read = ReadByTheRule(text);
            const std::string written = WrittenByTheRule(text);
            for (const std::size_t step : sizes) {
                for (const std::size_t room : sizes) {
                    SCOPED_TRACE("way " + std::to_string(static_cast<int>(steps)) + ", " +
                                 std::to_string(text.size()) + " bytes, step " + std::to_string(step) +
                                 ", room " + std::to_string(room));
                    EXPECT_TRUE(Spread(text, step, room, steps) == read);
                    EXPECT_TRUE(Pack(text, step, room, steps) == written);
                }
            }
        }
    }
}

// What each side keeps between two calls: the LF owed when a lone LF's CR filled the room,
// the CR before an LF that comes in the next call, a CR that ended a block.
TEST(LfText, WhatABlockEdgeCutsOffComesFirstInTheNext) {
    LfReading reading;
    char block[4];
    LfCopy copy = SpreadLfText("ab\ncd", 5, block, 3, reading);
    EXPECT_EQ(std::string(block, copy.Given), "ab\r");
    EXPECT_EQ(copy.Taken, 3u);
    EXPECT_TRUE(reading.LfOwed);
    copy = SpreadLfText("cd", 2, block, 4, reading);
    EXPECT_EQ(std::string(block, copy.Given), "\ncd");

    reading = {};
    SpreadLfText("x\r", 2, block, 4, reading);
    EXPECT_TRUE(reading.CrBefore);
    copy = SpreadLfText("\n", 1, block, 4, reading);
    EXPECT_EQ(std::string(block, copy.Given), "\n") << "the CR before it came in the last block";

    LfWriting writing;
    copy = PackLfText("ab\r", 3, block, 4, writing);
    EXPECT_EQ(std::string(block, copy.Given), "ab");
    EXPECT_EQ(copy.Taken, 3u);
    EXPECT_TRUE(writing.CrHeld);
    copy = PackLfText("\nc", 2, block, 4, writing);
    EXPECT_EQ(std::string(block, copy.Given), "\nc");
    PackLfText("\r", 1, block, 4, writing);
    copy = PackLfText("d", 1, block, 4, writing);
    EXPECT_EQ(std::string(block, copy.Given), "\rd") << "a lone CR stays";
}

}  // namespace
