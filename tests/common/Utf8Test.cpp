// The shared UTF-8 decoder against the Unicode standard's table of well-formed byte
// sequences, written out here: every lead byte, every second byte behind it, the overlong
// forms, the surrogates, the end of the code space, and sequences cut at every length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Utf8Bytes.h"
#include "common/Utf8.h"

namespace {

Utf8Sequence Read(std::string_view bytes) {
    return ReadUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

::testing::AssertionResult Is(const Utf8Sequence& read, uint8_t bytes, bool cut, char32_t code) {
    if (read.Bytes == bytes && read.Cut == cut && (bytes == 0 || read.Code == code)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "read " << int{read.Bytes} << " bytes" << (read.Cut ? ", cut" : "") << ", U+" << std::hex
           << static_cast<uint32_t>(read.Code);
}

// The lead bytes in ranges, with the bytes each announces and the range its second byte
// must lie in; a lead byte of no range begins nothing.
struct LeadRange {
    const char* Name;
    uint8_t First, Last;
    uint8_t Bytes;
    uint8_t SecondFrom, SecondTo;
};
constexpr LeadRange WellFormed[] = {
    {"ASCII", 0x00, 0x7F, 1, 0, 0},
    {"two bytes", 0xC2, 0xDF, 2, 0x80, 0xBF},
    {"three bytes from U+0800, no overlong form", 0xE0, 0xE0, 3, 0xA0, 0xBF},
    {"three bytes", 0xE1, 0xEC, 3, 0x80, 0xBF},
    {"three bytes below the surrogates", 0xED, 0xED, 3, 0x80, 0x9F},
    {"three bytes above the surrogates", 0xEE, 0xEF, 3, 0x80, 0xBF},
    {"four bytes from U+10000, no overlong form", 0xF0, 0xF0, 4, 0x90, 0xBF},
    {"four bytes", 0xF1, 0xF3, 4, 0x80, 0xBF},
    {"four bytes up to U+10FFFF", 0xF4, 0xF4, 4, 0x80, 0x8F},
};

const LeadRange* RangeOf(int lead) {
    for (const LeadRange& range : WellFormed) {
        if (lead >= range.First && lead <= range.Last) return &range;
    }
    return nullptr;
}

// Every lead byte with every second byte behind it, and behind that as many bytes as would
// continue any sequence: a well-formed pair begins a character of the bytes its lead
// announces; any other begins nothing, and is no cut, since the byte that cannot continue
// it is there.
TEST(Utf8Decoder, EveryLeadByteWithEverySecondByte) {
    for (int lead = 0; lead <= 0xFF; ++lead) {
        const LeadRange* range = RangeOf(lead);
        SCOPED_TRACE(std::string(range != nullptr ? range->Name : "no lead byte") + ", lead " +
                     std::to_string(lead));
        EXPECT_EQ(Utf8SequenceBytes(static_cast<uint8_t>(lead)), range != nullptr ? range->Bytes : 1);
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(second), '\x80', '\x80'};
            const Utf8Sequence read = Read(bytes);
            if (range != nullptr && range->Bytes == 1) {
                EXPECT_TRUE(Is(read, 1, false, static_cast<char32_t>(lead)));
            } else if (range != nullptr && second >= range->SecondFrom && second <= range->SecondTo) {
                EXPECT_EQ(read.Bytes, range->Bytes) << "second byte " << second;
                EXPECT_FALSE(read.Cut);
                EXPECT_EQ(Utf8Bytes(read.Code), bytes.substr(0, range->Bytes)) << "second byte " << second;
            } else {
                EXPECT_TRUE(Is(read, 0, false, 0)) << "second byte " << second;
            }
        }
    }
}

// Every code point in its shortest form comes back as itself, from U+0000 to U+10FFFF; the
// surrogates, which no well-formed text holds, come back as nothing.
TEST(Utf8Decoder, EveryCodePointComesBackAsItself) {
    int wrong = 0;
    for (char32_t code = 0; code <= 0x10FFFF && wrong < 10; ++code) {
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        const std::string bytes = Utf8Bytes(code);
        const ::testing::AssertionResult read =
            Is(Read(bytes), surrogate ? 0 : static_cast<uint8_t>(bytes.size()), false, code);
        if (!read) ++wrong;
        EXPECT_TRUE(read) << "U+" << std::hex << static_cast<uint32_t>(code);
    }
}

TEST(Utf8Decoder, TheEdgesOfTheTable) {
    const struct {
        const char* Name;
        std::string_view Bytes;
        uint8_t Taken;
        char32_t Code;
    } cases[] = {
        {"U+0080, the first of two bytes and the first C1 control", "\xC2\x80", 2, 0x80},
        {"U+009F, the last C1 control", "\xC2\x9F", 2, 0x9F},
        {"U+00A0, the first character past them", "\xC2\xA0", 2, 0xA0},
        {"U+07FF, the last of two bytes", "\xDF\xBF", 2, 0x7FF},
        {"U+0800, the first of three bytes", "\xE0\xA0\x80", 3, 0x800},
        {"U+D7FF, just below the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        {"U+E000, just above them", "\xEE\x80\x80", 3, 0xE000},
        {"U+FFFF, the last of three bytes", "\xEF\xBF\xBF", 3, 0xFFFF},
        {"U+10000, the first of four bytes", "\xF0\x90\x80\x80", 4, 0x10000},
        {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"U+110000, past the last code point", "\xF4\x90\x80\x80", 0, 0},
        {"a lead byte for past U+13FFFF", "\xF5\x80\x80\x80", 0, 0},
        {"a lead byte of five bytes in the old form", "\xF8\x88\x80\x80\x80", 0, 0},
        {"FF", "\xFF", 0, 0},
        {"a continuation byte alone", "\x80", 0, 0},
        {"overlong NUL in two bytes", "\xC0\x80", 0, 0},
        {"overlong U+007F in two bytes", "\xC1\xBF", 0, 0},
        {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", 0, 0},
        {"overlong NUL in three bytes", "\xE0\x80\x80", 0, 0},
        {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"overlong NUL in four bytes", "\xF0\x80\x80\x80", 0, 0},
        {"the first surrogate", "\xED\xA0\x80", 0, 0},
        {"the last surrogate", "\xED\xBF\xBF", 0, 0},
        {"a third byte that continues nothing", "\xE2\x82\x41", 0, 0},
        {"a fourth byte that continues nothing", "\xF0\x9F\x98\xC0", 0, 0},
        {"NUL is ASCII", std::string_view("\0", 1), 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Is(Read(c.Bytes), c.Taken, false, c.Code)) << c.Name;
    }
}

// A well-formed sequence cut at every length by the end of the bytes given asks for more;
// with nothing given at all there is nothing to read yet either. A byte given that cannot
// continue the sequence is found before the cut is.
TEST(Utf8Decoder, SequencesCutAtEveryLength) {
    for (const std::string_view whole :
         {"\xC3\xA9", "\xE6\xBC\xA2", "\xED\x9F\xBF", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"}) {
        for (std::size_t length = 1; length < whole.size(); ++length) {
            SCOPED_TRACE(std::to_string(length) + " of " + std::to_string(whole.size()) + " bytes");
            EXPECT_TRUE(Is(Read(whole.substr(0, length)), 0, true, 0));
            EXPECT_TRUE(Is(Read(std::string(whole.substr(0, length)) + "x"), 0, false, 0));
        }
    }
    EXPECT_TRUE(Is(Read(""), 0, true, 0));
    // The bytes so far already refuse the sequence: no cut, whatever would follow.
    EXPECT_TRUE(Is(Read("\xE0\x80"), 0, false, 0)) << "an overlong form";
    EXPECT_TRUE(Is(Read("\xED\xA0"), 0, false, 0)) << "a surrogate";
    EXPECT_TRUE(Is(Read("\xF4\x90"), 0, false, 0)) << "past U+10FFFF";
}

}  // namespace
