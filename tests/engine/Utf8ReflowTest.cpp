// The reflow of UTF-8 text: the lines of the reflow of bytes, counted in display columns.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ReflowModel.h"
#include "Utf8ReflowModel.h"
#include "common/Utf8.h"
#include "engine/refill/Refiller.h"
#include "engine/reflow/Reformatter.h"

namespace {

// The last argument, true, selects UTF-8. The two nulls leave out the statistics and a drop set of
// the caller's own.
std::string Utf8InBlocks(std::string_view input, int16_t wrap, uint16_t indent, uint16_t bufSize,
                         ScanPath path = BestScanPath()) {
    return ReflowInBlocks(input, wrap, indent, bufSize, nullptr, nullptr, path, true);
}

struct Case {
    const char* Name;
    std::string Input;
    std::string Output;
};

TEST(Utf8Reflow, CountsDisplayColumnsAndKeepsCharactersWhole) {
    // Line length 12, indent 2; "A\r\n" in front makes the paragraph a later one.
    const Case cases[] = {
        {"a letter of two bytes is one column", "d\xc3\xa9j\xc3\xa0 vu, caf\xc3\xa9 cr\xc3\xa8me\r\n",
         "d\xc3\xa9j\xc3\xa0 vu, \r\ncaf\xc3\xa9 cr\xc3\xa8me\r\n"},
        {"Greek counts its letters",
         "\xce\xb1\xce\xb2\xce\xb3\xce\xb4 \xce\xb5\xce\xb6\xce\xb7 \xce\xb8\xce\xb9\xce\xba\r\n",
         "\xce\xb1\xce\xb2\xce\xb3\xce\xb4 \xce\xb5\xce\xb6\xce\xb7 \r\n\xce\xb8\xce\xb9\xce\xba\r\n"},
        // Six wide characters fill twelve columns; the seventh begins the next line.
        {"wide characters take two columns",
         "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\r\n",
         "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\r\n\xe6\xbc\xa2\r\n"},
        {"a wide character that would pass the length begins the next line", "abcdefghijk\xe6\xbc\xa2\r\n",
         "abcdefghijk\r\n\xe6\xbc\xa2\r\n"},
        {"a combining mark stays behind a full line's last letter", "abcdefghijke\xcc\x81xyz\r\n",
         "abcdefghijke\xcc\x81\r\nxyz\r\n"},
        {"dropped bytes between a full line and its combining mark", "abcdefghijkl\t\x01\xcc\x81 xyz\r\n",
         "abcdefghijkl\xcc\x81\r\n xyz\r\n"},
        {"a zero-width joiner behind the break's blank stays with it", "abcdefghijk \xe2\x80\x8dxyz\r\n",
         "abcdefghijk \xe2\x80\x8d\r\nxyz\r\n"},
        {"bytes outside a well-formed sequence are dropped, each on its own",
         "a\xe2\x82z \xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xff.b\r\n", "az .b\r\n"},
        {"C1 controls are dropped, ASCII controls as before, DEL passes", "x\xc2\x85y\t\x1a z\x7f\r\n",
         "xy z\x7f\r\n"},
        {"later paragraphs are indented, in columns",
         "A\r\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\r\n",
         "A\r\n  \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\r\n\xc3\xa9\r\n"},
        {"a sequence the input's end cuts short is dropped", "ok \xe6\xbc", "ok \r\n"},
    };
    for (const Case& c : cases) {
        for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{263}, uint16_t{4000}}) {
            EXPECT_EQ(Difference(Utf8InBlocks(c.Input, 12, 2, bufSize), c.Output), "")
                << c.Name << ", buffer " << bufSize;
        }
    }
}

// Text of words in several scripts, with what makes UTF-8 hard: combining marks, zero-width
// characters, wide characters, C1 controls, bytes that no well-formed sequence holds, and
// sequences cut short; with the ASCII of the reflow's own random text between them.
std::string RandomUtf8Text(std::mt19937& random, std::size_t approxBytes) {
    static const std::vector<std::string> snippets = {
        "\xc3\xa9",     "\xc3\x9f",     "\xce\xb1",         "\xce\xa9",         "\xd0\xb6",
        "\xe6\xbc\xa2", "\xef\xbc\xa1", "\xf0\x9f\x98\x80", "\xcc\x81",         "\xe2\x80\x8d",
        "\xe2\x80\x8b", "\xc2\x85",     "\xc2\xa0",         "\xe2\x82",         "\xf0\x9f",
        "\x80",         "\xc0\xaf",     "\xed\xa0\x80",     "\xf4\x90\x80\x80", "\xff"};
    std::string text;
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    while (text.size() < approxBytes) {
        if (pick(0, 2) == 0) {
            // Now and then lines of ASCII long enough for the way through running text.
            text +=
                RandomText(random, static_cast<std::size_t>(pick(0, 3) == 0 ? pick(200, 1200) : pick(1, 40)));
        } else {
            const int count = pick(0, 9) == 0 ? pick(20, 200) : pick(1, 8);
            for (int i = 0; i < count; ++i)
                text += snippets[static_cast<std::size_t>(pick(0, static_cast<int>(snippets.size()) - 1))];
            if (pick(0, 1) == 0) text += ' ';
        }
    }
    return text;
}

TEST(Utf8Reflow, MatchesTheWholeTextModelInEveryBlockSize) {
    std::mt19937 random(20261225);
    for (int round = 0; round < 600; ++round) {
        const std::string input =
            RandomUtf8Text(random, std::uniform_int_distribution<std::size_t>(0, 5000)(random));
        const int16_t wrap = RandomWrap(random);
        const auto indent = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 10)(random));
        const auto bufSize = static_cast<uint16_t>(
            round % 10 == 0 ? input.size() + 300
                            : std::uniform_int_distribution<int>(MinBufSizeBytes, 1500)(random));
        const std::size_t maxLineBytes = std::min<std::size_t>(PendingLine::Utf8Capacity, bufSize - 4u);
        const std::string expected =
            ColumnsModel(input, static_cast<std::size_t>(wrap), indent, maxLineBytes);
        const ScanPath path =
            RunnableScanPaths()[static_cast<std::size_t>(round) % RunnableScanPaths().size()];
        ASSERT_EQ(Difference(Utf8InBlocks(input, wrap, indent, bufSize, path), expected), "")
            << "round " << round << ", line length " << wrap << ", indent " << indent << ", buffer "
            << bufSize << ", scan " << static_cast<int>(path);
    }
}

// The bytes outside a well-formed sequence, as the whole text shows them: each is dropped on
// its own, a sequence cut short by the input's end too.
uint64_t NotUtf8InWholeText(std::string_view text) {
    uint64_t count = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const Utf8Sequence sequence = ReadUtf8(bytes + at, text.size() - at);
        count += sequence.Bytes == 0;
        at += sequence.Bytes == 0 ? 1 : sequence.Bytes;
    }
    return count;
}

// Both filters of UTF-8 text count the bytes they drop that are not UTF-8 (never a C1
// control, never a character a block's end cuts), in the reflow and in join mode, where a
// line's head meets them too.
TEST(Utf8Reflow, BothFiltersCountTheBytesThatAreNotUtf8) {
    std::mt19937 random(20270103);
    for (int round = 0; round < 300; ++round) {
        std::string input =
            RandomUtf8Text(random, std::uniform_int_distribution<std::size_t>(0, 4000)(random));
        if (round % 3 == 0) input = "\xff> \xc2\x85\x80 quoted\n\xe2\x82\n  \xc0" + input + "\xf0\x9f\x98";
        const auto bufSize =
            static_cast<uint16_t>(std::uniform_int_distribution<int>(MinBufSizeBytes, 1500)(random));
        const int16_t wrap = RandomWrap(random);
        Reformatter reflow;
        reflow.SetupReflow(wrap, 3, true);
        RunInBlocks(reflow, input, bufSize);
        auto refill = std::make_unique<Refiller>();
        refill->SetupRefill(wrap, 0, RunOptions{.Utf8 = true, .Fill = JoinFill::Greedy});
        refill->TextFormIsLfOnly = [] { return true; };
        RunInBlocks(*refill, input, bufSize);
        const uint64_t expected = NotUtf8InWholeText(input);
        ASSERT_EQ(reflow.NotUtf8Bytes, expected) << "round " << round << ", buffer " << bufSize;
        ASSERT_EQ(refill->NotUtf8Bytes, expected) << "round " << round << ", buffer " << bufSize << ", join";
    }
    Reformatter letters;
    letters.SetupReflow(20, 0, true);
    RunInBlocks(letters, "\xc3\xa9t\xc3\xa9 \xc2\x85 \xe6\xbc\xa2", MinBufSizeBytes);
    EXPECT_EQ(letters.NotUtf8Bytes, 0u) << "letters and a C1 control are UTF-8";
}

TEST(Utf8Reflow, AsciiComesOutAsTheReflowOfBytesGivesIt) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string input = RandomText(random, std::uniform_int_distribution<std::size_t>(0, 6000)(random));
        for (char& c : input) c = static_cast<char>(c & 0x7F);
        const int16_t wrap = RandomWrap(random);
        const auto indent = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 10)(random));
        const auto bufSize =
            static_cast<uint16_t>(std::uniform_int_distribution<int>(MinBufSizeBytes, 3000)(random));
        const ScanPath path =
            RunnableScanPaths()[static_cast<std::size_t>(round) % RunnableScanPaths().size()];
        ASSERT_EQ(Difference(Utf8InBlocks(input, wrap, indent, bufSize, path),
                             ReflowInBlocks(input, wrap, indent, bufSize)),
                  "")
            << "round " << round << ", line length " << wrap << ", indent " << indent << ", buffer "
            << bufSize << ", scan " << static_cast<int>(path);
    }
}

TEST(Utf8Reflow, ZeroWidthCharactersBeyondALinesBytesBeginTheNextLine) {
    // A letter with more combining marks than a line's bytes hold: nothing is lost, and
    // every line stays within the bytes the output has room for.
    std::string input = "a";
    for (int i = 0; i < 3000; ++i) input += "\xcc\x81";
    input += " end\r\n";
    const std::string out = Utf8InBlocks(input, 40, 0, 4000);
    std::string joined;
    std::size_t longest = 0;
    for (std::size_t at = 0, next = 0; at < out.size(); at = next + 2) {
        next = out.find("\r\n", at);
        longest = std::max(longest, next - at);
        joined += out.substr(at, next - at);
    }
    EXPECT_EQ(joined, input.substr(0, input.size() - 2));
    EXPECT_LE(longest, PendingLine::Utf8Capacity);
}

}  // namespace
