// The fast paths on the scan chosen at run time: the refill's searches of 64 bytes at a
// time on every scan this processor runs, held against the portable scan and a plain
// search with every class of byte at every place of a 64; and whole texts refilled on
// each scan as on the portable one.

#include "engine/reflow/ScanPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "RefillCases.h"
#include "RefillFixture.h"
#include "ReflowModel.h"

namespace {

using namespace refill_cases;

// What each of the refill's searches gives on a buffer, as one scan's copy finds it.
struct Searches {
    uint64_t Others;
    uint64_t Blanks;
    uint32_t Printable;
    uint32_t LastBlank;
    bool operator==(const Searches&) const = default;
};

struct SearchKernel {
    template <class Scan>
    [[gnu::always_inline]] static Searches Run(const uint8_t* bytes, uint32_t readable, uint32_t limit,
                                               uint32_t count) {
        return {TextChunks::OthersMask64<Scan>(bytes), TextChunks::BlankMask64<Scan>(bytes),
                TextChunks::PrintableBy64<Scan>(bytes, readable, limit),
                TextChunks::LastBlankEndWithin<Scan>(bytes, count)};
    }
};

bool IsOther(uint8_t c) { return c < 32 || c >= 128; }

// The same searches a byte at a time.
Searches Plainly(const uint8_t* bytes, uint32_t readable, uint32_t limit, uint32_t count) {
    Searches plain{0, 0, 0, 0};
    for (uint32_t i = 0; i < TextChunks::Mask64Bytes; ++i) {
        if (IsOther(bytes[i])) plain.Others |= uint64_t{1} << i;
        if (bytes[i] == ' ') plain.Blanks |= uint64_t{1} << i;
    }
    const uint32_t whole64s = readable / TextChunks::Mask64Bytes * TextChunks::Mask64Bytes;
    uint32_t at = 0;
    // Whole 64s only, and none begun at or past limit.
    while (at < whole64s && !IsOther(bytes[at])) {
        ++at;
        if (at % TextChunks::Mask64Bytes == 0 && at >= limit) break;
    }
    plain.Printable = at;
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i] == ' ') plain.LastBlank = i + 1;
    }
    return plain;
}

TEST(ScanPathsTest, TheRefillsSearchesFindEveryClassOfByteAtEveryPlaceOnEveryScan) {
    // A letter, a blank, a CR, a control byte, DEL (printable to the scans), and bytes from
    // 128 up, as UTF-8 and as code pages have them.
    constexpr std::array<uint8_t, 7> classes = {'q', ' ', '\r', 0x01, 0x7F, 0x80, 0xFF};
    struct Bounds {
        uint32_t Readable, Limit, Count;
    };
    // One 64 and more readable, a limit inside the first 64 or the second, counts below a
    // chunk, of one, and across 64s.
    constexpr std::array<Bounds, 5> bounds = {
        {{64, 64, 64}, {128, 65, 15}, {160, 30, 16}, {191, 128, 100}, {63, 63, 31}}};
    for (const ScanPath path : RunnableScanPaths()) {
        for (const uint8_t c : classes) {
            for (uint32_t place = 0; place < 2 * TextChunks::Mask64Bytes; ++place) {
                std::array<uint8_t, 3 * TextChunks::Mask64Bytes> bytes{};
                bytes.fill('q');
                bytes[9] = ' ';  // a blank before place, which a later one must win over
                bytes[place] = c;
                for (const Bounds& b : bounds) {
                    const Searches onScan =
                        RunOnScan<SearchKernel>(path, bytes.data(), b.Readable, b.Limit, b.Count);
                    const Searches portable = RunOnScan<SearchKernel>(ScanPath::Portable, bytes.data(),
                                                                      b.Readable, b.Limit, b.Count);
                    ASSERT_EQ(onScan, portable) << "scan " << static_cast<int>(path) << ", byte " << int{c}
                                                << " at " << place << ", readable " << b.Readable;
                    ASSERT_EQ(onScan, Plainly(bytes.data(), b.Readable, b.Limit, b.Count))
                        << "scan " << static_cast<int>(path) << ", byte " << int{c} << " at " << place
                        << ", readable " << b.Readable << ", limit " << b.Limit << ", count " << b.Count;
                }
            }
        }
    }
}

TEST(ScanPathsTest, EachFillRefillsTextsOnEveryScanAsOnThePortableOne) {
    // Clean runs long and short, odd bytes among them, and UTF-8 letters: every search the
    // refill makes meets each of its outcomes.
    const std::string mixed = std::string(WrappedLicence) + "\x01 odd\x7f bytes \xff\xfe in a line\n" +
                              std::string(200, 'x') + " " + std::string(70, 'y') + "\n";
    for (const std::string_view text : {std::string_view(mixed), WrappedMail, Utf8Letter, MarkdownReadme}) {
        const std::string input = FromLfText(text);
        for (const JoinFill fill : {JoinFill::Even, JoinFill::Greedy, JoinFill::Unwrap}) {
            for (const bool utf8 : {false, true}) {
                RefillRun run{
                    .Width = 40, .Utf8 = utf8, .LfOnly = true, .Fill = fill, .Path = ScanPath::Portable};
                const std::string portable = Refill(input, run);
                for (const ScanPath path : RunnableScanPaths()) {
                    run.Path = path;
                    ASSERT_EQ(Difference(Refill(input, run), portable), "")
                        << "scan " << static_cast<int>(path) << ", fill " << static_cast<int>(fill)
                        << ", UTF-8 " << utf8;
                }
            }
        }
    }
}

}  // namespace
