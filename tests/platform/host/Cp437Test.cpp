#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/host/Cp437.h"

namespace {

std::string Utf8Of(char32_t character) {
    char bytes[4];
    return std::string(bytes, EncodeUtf8(character, bytes));
}

struct GlyphCase {
    uint8_t Code;
    char32_t Unicode;
    char Ascii;
};

// The glyphs the program relies on (the footer's arrows, both frame styles, the banner)
// and the corners of the table.
constexpr GlyphCase GlyphCases[] = {
    {0x00, U' ', ' '},      {0x01, U'\u263A', 'o'}, {0x10, U'\u25BA', '>'}, {0x11, U'\u25C4', '<'},
    {0x18, U'\u2191', '^'}, {0x19, U'\u2193', 'v'}, {0x1A, U'\u2192', '>'}, {0x1B, U'\u2190', '<'},
    {0x20, U' ', ' '},      {0x2A, U'*', '*'},      {0x41, U'A', 'A'},      {0x7E, U'~', '~'},
    {0x7F, U'\u2302', '^'}, {0x80, U'\u00C7', 'C'}, {0x81, U'\u00FC', 'u'}, {0xB3, U'\u2502', '|'},
    {0xBA, U'\u2551', '|'}, {0xBB, U'\u2557', '+'}, {0xBC, U'\u255D', '+'}, {0xBF, U'\u2510', '+'},
    {0xC0, U'\u2514', '+'}, {0xC4, U'\u2500', '-'}, {0xC8, U'\u255A', '+'}, {0xC9, U'\u2554', '+'},
    {0xCD, U'\u2550', '-'}, {0xD9, U'\u2518', '+'}, {0xDA, U'\u250C', '+'}, {0xB0, U'\u2591', '#'},
    {0xDB, U'\u2588', '#'}, {0xE1, U'\u00DF', 'B'}, {0xFE, U'\u25A0', '#'}, {0xFF, U'\u00A0', ' '},
};

TEST(Cp437, GlyphsAndAsciiLookAlikes) {
    for (const GlyphCase& c : GlyphCases) {
        SCOPED_TRACE(::testing::Message() << "code " << int{c.Code});
        EXPECT_EQ(Cp437ToUnicode(c.Code), c.Unicode);
        EXPECT_EQ(Cp437ToAscii(c.Code), c.Ascii);
    }
}

TEST(Cp437, EveryCodeHasAPrintableGlyph) {
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        const char32_t glyph = Cp437ToUnicode(byte);
        // A control character would move the terminal's cursor instead of drawing.
        EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && (glyph < 0x80 || glyph >= 0xA0)) << code;
        const char ascii = Cp437ToAscii(byte);
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << code;
    }
}

TEST(Cp437, LineGraphicsOfTheTerminalsAlternateSet) {
    // Corners and tees keep their arms, double lines become single ones.
    const std::pair<uint8_t, char> cases[] = {
        {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'}, {0xBB, 'k'}, {0xC0, 'm'},  {0xC8, 'm'}, {0xD9, 'j'},
        {0xBC, 'j'}, {0xC3, 't'}, {0xCC, 't'}, {0xB4, 'u'}, {0xB9, 'u'},  {0xC2, 'w'}, {0xD1, 'w'},
        {0xC1, 'v'}, {0xCF, 'v'}, {0xC5, 'n'}, {0xD8, 'n'}, {0xB0, 'a'},  {0xDB, '0'}, {0x18, '-'},
        {0x19, '.'}, {0x11, ','}, {0x10, '+'}, {'A', '\0'}, {0xDC, '\0'}, {0xB2, 'a'}, {0xFE, '\0'},
    };
    for (const auto& [code, letter] : cases) EXPECT_EQ(Cp437ToAcs(code), letter) << "code " << int{code};
    // Over the whole line block the set agrees with the ASCII look-alikes: straight lines
    // are the set's straight lines, everything else one of its corners, tees or crosses.
    for (int code = 0xB3; code <= 0xDA; ++code) {
        const char acs = Cp437ToAcs(static_cast<uint8_t>(code));
        const char ascii = Cp437ToAscii(static_cast<uint8_t>(code));
        const char expected = ascii == '-' ? 'q' : ascii == '|' ? 'x' : '+';
        const char kind = acs == 'q' || acs == 'x'                                            ? acs
                          : std::string_view("lkmjtuvwn").find(acs) != std::string_view::npos ? '+'
                                                                                              : '?';
        EXPECT_EQ(kind, expected) << "code " << code;
    }
}

TEST(Cp437, Utf8Encoding) {
    EXPECT_EQ(Utf8Of(U'A'), "A");
    EXPECT_EQ(Utf8Of(U'\u00FC'), "\xC3\xBC");
    EXPECT_EQ(Utf8Of(U'\u2550'), "\xE2\x95\x90");
    EXPECT_EQ(Utf8Of(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
