// The letters of code page 437 are the one set that names are read and written in: each
// must come back as itself from the character it draws, and no other code may.
#include "common/CodePage437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage437, EachLetterIsFoundAgainFromItsCharacterAndNothingElseIs) {
    int letters = 0;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        const uint8_t found = Cp437LetterOf(Cp437ToUnicode(byte));
        if (IsCp437Letter(byte)) {
            EXPECT_EQ(found, byte) << "code " << code;
            ++letters;
        } else {
            EXPECT_EQ(found, 0) << "code " << code;
        }
    }
    // The accented Latin letters, the ordinal a and o, the Greek letters and superscript n.
    EXPECT_EQ(letters, 51);
    EXPECT_EQ(Cp437LetterOf(U'e'), 0) << "ASCII is no letter from 128 up";
    EXPECT_EQ(Cp437LetterOf(U'\u20AC'), 0) << "the euro sign";
}

TEST(CodePage437, Utf8RoundTripsAndRefusesWhatIsNoUtf8) {
    for (const char32_t c : {U'A', U'\u00E9', U'\u03A9', U'\u2500', U'\U0001F600'}) {
        char bytes[4];
        const std::size_t count = EncodeUtf8(c, bytes);
        char32_t back = 0;
        EXPECT_EQ(DecodeUtf8(std::string_view(bytes, count), back), count);
        EXPECT_EQ(back, c);
    }
    char32_t ignored = 0;
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3("}) {
        EXPECT_EQ(DecodeUtf8(bad, ignored), 0u) << bad;
    }
}

}  // namespace

namespace {

TEST(CodePage437, EachGlyphIsFoundAgainFromItsCharacter) {
    for (int code = 1; code < 256; ++code) {
        EXPECT_EQ(Cp437CodeOf(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
    }
    EXPECT_EQ(Cp437CodeOf(U' '), ' ');
    EXPECT_EQ(Cp437CodeOf(U'\u20AC'), 0) << "the euro sign came after the code page";
    EXPECT_EQ(Cp437CodeOf(U'\u4E2D'), 0);
}

}  // namespace
