// The reflow's way through running text: the chunk scans on their own, and whole files of
// ordinary text in the blocks the program really uses, where nearly every line goes the
// fast way and only block ends, odd bytes and full buffers leave it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ReflowModel.h"
#include "engine/reflow/RunningText.h"
#include "engine/reflow/TextChunks.h"

namespace {

bool IsOther(int c) { return c < 32 || c >= 128; }

// Each scan's masks for every byte value at every place of a chunk of printable letters.
template <class Scan>
void CheckMasks(const char* name) {
    for (int c = 0; c < 256; ++c) {
        for (uint32_t place = 0; place < Scan::ChunkBytes; ++place) {
            std::array<uint8_t, 64> bytes{};
            bytes.fill('q');
            bytes[place] = static_cast<uint8_t>(c);
            const uint32_t bit = uint32_t{1} << place;
            const uint32_t all = TextChunks::Below(Scan::ChunkBytes);
            ASSERT_EQ(Scan::OthersMask(bytes.data()) & all, IsOther(c) ? bit : 0)
                << name << ' ' << c << " at " << place;
            ASSERT_EQ(Scan::BlankMask(bytes.data()) & all, c == ' ' ? bit : 0)
                << name << ' ' << c << " at " << place;
            ASSERT_EQ(Scan::CrMask(bytes.data()) & all, c == '\r' ? bit : 0)
                << name << ' ' << c << " at " << place;
        }
    }
}

// Each scan's copy and searches against a plain scan of mostly letters and blanks, with
// an odd byte now and then and runs of dropped bytes.
template <class Scan>
void CheckCopyAndSearches(const char* name) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int round = 0; round < 2000; ++round) {
        const uint32_t chunks = 1 + static_cast<uint32_t>(round % 8);
        const uint32_t span = chunks * Scan::ChunkBytes;
        std::array<uint8_t, 32 * 8 + 64> from{};
        std::array<uint8_t, 32 * 8 + 64> to{};
        const int otherPercent = round % 3 == 0 ? 1 : round % 3 == 1 ? 10 : 90;
        for (uint8_t& b : from) {
            const int p = percent(random);
            b = static_cast<uint8_t>(p < otherPercent        ? anyByte(random)
                                     : p < otherPercent + 15 ? ' '
                                                             : 'a' + p % 26);
        }
        uint32_t firstOther = span;
        for (uint32_t i = 0; i < span && firstOther == span; ++i) {
            if (IsOther(from[i])) firstOther = i;
        }
        ASSERT_EQ(TextChunks::CopyPrintable<Scan>(from.data(), to.data(), chunks), firstOther)
            << name << ' ' << round;
        // The copy may stop at its first chunk when that holds an odd byte.
        const uint32_t copied = firstOther < Scan::ChunkBytes ? Scan::ChunkBytes : span;
        ASSERT_TRUE(std::equal(from.begin(), from.begin() + copied, to.begin())) << name << ' ' << round;
        ASSERT_EQ(Scan::CopyNoteOthers(from.data(), to.data(), span), firstOther < span) << name;

        const uint32_t count = static_cast<uint32_t>(round % (span + 1));
        uint32_t lastBlankEnd = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (from[i] == ' ') lastBlankEnd = i + 1;
        }
        ASSERT_EQ(TextChunks::LastBlankEnd<Scan>(from.data(), count), lastBlankEnd) << name << ' ' << round;

        uint32_t droppedRun = 0;
        while (droppedRun < span && IsOther(from[droppedRun]) && from[droppedRun] != '\r') ++droppedRun;
        const uint32_t run = TextChunks::DroppedRun<Scan>(from.data(), span);
        // Whole chunks only: a run that reaches the limit may stop short of it by up to a chunk.
        ASSERT_TRUE(run == droppedRun || (droppedRun == span && run >= span - Scan::ChunkBytes + 1))
            << name << ' ' << round << ": " << run << " of " << droppedRun;
    }
}

TEST(TextChunksTest, EveryScanMasksEveryByteValueAtEveryPlace) {
    CheckMasks<TextChunks::Portable>("portable");
#if defined(KELVO_X86_SCANS)
    CheckMasks<TextChunks::Sse2>("SSE2");
    if (ScanPathRuns(ScanPath::Avx2)) CheckMasks<TextChunks::Avx2>("AVX2");
#endif
}

TEST(TextChunksTest, EveryScanCopiesAndSearchesAsAPlainScan) {
    CheckCopyAndSearches<TextChunks::Portable>("portable");
#if defined(KELVO_X86_SCANS)
    CheckCopyAndSearches<TextChunks::Sse2>("SSE2");
    if (ScanPathRuns(ScanPath::Avx2)) CheckCopyAndSearches<TextChunks::Avx2>("AVX2");
#endif
}

// Text as a word processor exports it: words of English-like lengths, some punctuation,
// paragraphs of a few to a few hundred words on one line each, blank lines between some,
// now and then a word longer than any line.
std::string RunningText(std::mt19937& random, std::size_t sizeBytes, const std::string& lineEnd) {
    std::discrete_distribution<int> wordLength({0, 3, 17, 20, 15, 11, 9, 8, 6, 4, 3, 2, 2});
    std::uniform_int_distribution<int> percent(0, 999);
    std::uniform_int_distribution<int> words(3, 250);
    std::string text;
    while (text.size() < sizeBytes) {
        const int count = percent(random) < 200 ? 0 : words(random);
        for (int w = 0; w < count; ++w) {
            if (w > 0) text += ' ';
            const int letters = percent(random) < 3 ? 300 : wordLength(random);
            for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + percent(random) % 26);
            if (percent(random) < 50) text += ',';
        }
        text += lineEnd;
    }
    return text;
}

// Sprinkles bytes that are dropped or joined (tabs, LF alone, bytes from 128 up, NUL),
// blanks in runs and DEL, each at about one place in perMille thousand.
std::string WithOddBytes(std::string text, std::mt19937& random, int perMille) {
    static constexpr char odd[] = {'\t', '\n', '\x82', '\xe9', '\0', 127, ' ', 26};
    std::uniform_int_distribution<int> place(0, 999);
    std::uniform_int_distribution<int> pick(0, 7);
    for (char& c : text) {
        if (place(random) < perMille) c = odd[pick(random)];
    }
    return text;
}

// Short words whose letters are often parted by dropped bytes: lines are gathered from
// many stretches, and the break often lies in a stretch before the last.
std::string StretchesText(std::mt19937& random, std::size_t sizeBytes) {
    static constexpr char dropped[] = {'\t', '\n', '\x82', '\0'};
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text;
    while (text.size() < sizeBytes) {
        const int letters = 1 + percent(random) % 3;
        for (int i = 0; i < letters; ++i) {
            text += static_cast<char>('a' + percent(random) % 26);
            if (percent(random) < 25) text += dropped[percent(random) % 4];
        }
        text += percent(random) < 2 ? "\r\n" : " ";
    }
    return text;
}

// What a file of binary data, or of text in the upper half of the code page, mostly is:
// long runs of dropped bytes with a few printable ones, blanks and CRs among them.
std::string MostlyDropped(std::mt19937& random, std::size_t sizeBytes, bool upperHalfText) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string text;
    while (text.size() < sizeBytes) {
        const int p = percent(random);
        if (upperHalfText) {
            text += static_cast<char>(p < 12   ? ' '
                                      : p < 14 ? '\r'
                                      : p < 20 ? 'a' + p
                                               : 128 + anyByte(random) % 128);
        } else {
            text += static_cast<char>(p < 70 ? 0 : anyByte(random));
        }
    }
    return text;
}

struct TextKind {
    const char* Name;
    std::string Text;
};

TEST(RunningTextTest, WholeFilesInTheProgramsBlocksMatchTheModel) {
    std::mt19937 random(1987);
    const std::string crlf = RunningText(random, 150000, "\r\n");
    const std::vector<TextKind> kinds = {
        {"CR LF lines", crlf},
        {"CR alone", RunningText(random, 60000, "\r")},
        // LF alone ends nothing: the whole file is one paragraph, joined at every LF.
        {"LF lines", RunningText(random, 60000, "\n")},
        {"odd bytes here and there", WithOddBytes(crlf.substr(0, 60000), random, 4)},
        {"odd bytes everywhere", WithOddBytes(crlf.substr(0, 30000), random, 150)},
        {"short words in stretches", StretchesText(random, 30000)},
        {"binary, mostly NUL", MostlyDropped(random, 30000, false)},
        {"text above 127", MostlyDropped(random, 30000, true)},
    };
    // Line lengths on both sides of every chunk boundary, and the two ends of the range.
    const int16_t wraps[] = {11, 15, 16, 17, 31, 33, 47, 48, 64, 75, 80, 127, 128, 129, 200, 255};
    for (const TextKind& kind : kinds) {
        for (const int16_t wrap : wraps) {
            const auto indent = static_cast<uint16_t>(wrap % 11 == 0 ? 0 : wrap % 11);
            const std::string expected = ReflowModel(kind.Text, static_cast<std::size_t>(wrap), indent);
            for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{4099}, MaxBufSizeBytes}) {
                for (const ScanPath path : RunnableScanPaths()) {
                    BlockRunStats stats;
                    const std::string out =
                        ReflowInBlocks(kind.Text, wrap, indent, bufSize, &stats, nullptr, path);
                    ASSERT_EQ(Difference(out, expected), "")
                        << kind.Name << ", line length " << wrap << ", indent " << indent << ", buffer "
                        << bufSize << ", scan " << static_cast<int>(path);
                    ASSERT_EQ(stats.BytesTaken, kind.Text.size()) << kind.Name;
                    ASSERT_TRUE(stats.ContractMet) << kind.Name;
                }
            }
        }
    }
}

TEST(RunningTextTest, OtherDropSetsAreHonouredInLongBlocks) {
    // A passed control byte (tab) and a dropped CR: neither may be taken for running text.
    std::mt19937 random(4242);
    const std::string text = WithOddBytes(RunningText(random, 40000, "\r\n"), random, 10);
    std::bitset<256> keepsTab;
    std::bitset<256> dropsCr;
    for (int c = 0; c < 256; ++c) {
        const bool usual = c != '\r' && (c < 32 || c >= 128);
        keepsTab.set(static_cast<std::size_t>(c), usual && c != '\t');
        dropsCr.set(static_cast<std::size_t>(c), usual || c == '\r');
    }
    for (const std::bitset<256>& drop : {keepsTab, dropsCr}) {
        for (const int16_t wrap : {int16_t{20}, int16_t{75}, int16_t{200}}) {
            for (const ScanPath path : RunnableScanPaths()) {
                const std::string out = ReflowInBlocks(text, wrap, 4, MaxBufSizeBytes, nullptr, &drop, path);
                ASSERT_EQ(Difference(out, ReflowModelDropping(text, static_cast<std::size_t>(wrap), 4, drop)),
                          "")
                    << "line length " << wrap << (drop.test('\r') ? ", CR dropped" : ", tab passed")
                    << ", scan " << static_cast<int>(path);
            }
        }
    }
}

TEST(RunningTextTest, FullLineCompletedByTheBlocksLastByteWaitsInALongBlock) {
    // A run of dropped bytes, then lines of 32 that each end with a blank: the seventh is
    // completed by the block's last byte, with room enough in OutBuf for it, and still
    // waits to be the first thing the next call writes.
    const std::string line = "abcdefg abcdefg abcdefg abcdefg ";
    std::string block(100, '\n');
    for (int i = 0; i < 7; ++i) block += line;
    Reformatter filter;
    filter.SetupReflow(32, 0);
    std::vector<uint8_t> inBuf(block.begin(), block.end());
    std::vector<uint8_t> outBuf(block.size());
    filter.InBuf = inBuf.data();
    filter.OutBuf = outBuf.data();
    filter.BufSize = static_cast<uint16_t>(block.size());
    filter.BytesRead = filter.BufSize;
    filter.ProcessBlock();
    EXPECT_EQ(filter.InPos, block.size());
    EXPECT_EQ(filter.OutCount, 6 * (line.size() + 2));
    EXPECT_TRUE(filter.LineReady);
    EXPECT_EQ(filter.LineBuf.View(), line);
}

}  // namespace
