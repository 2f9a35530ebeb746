#include "engine/reflow/Utf8Chars.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The one fitting rule both fills and the reflow share, stated where it is plainest.
static_assert(Utf8::CharFits(9, 1, 10, false, true) && !Utf8::CharFits(10, 1, 10, false, true));
static_assert(Utf8::CharFits(10, 0, 10, true, false));   // a zero-width one joins a closed line
static_assert(!Utf8::CharFits(11, 0, 10, false, true));  // with nothing before it, it takes its place
static_assert(!Utf8::CharFits(9, 2, 10, true, true));    // a wide one needs both its columns
static_assert(!Utf8::CharFits(0, 1, 10, true, false));   // a closed line takes nothing that takes a column

TEST(Utf8CharsTest, EachCharacterTellsItsBytesColumnsAndWhetherItPasses) {
    struct Case {
        const char* Name;
        std::string_view Text;
        uint8_t Bytes;
        uint8_t Columns;
        bool Passes;
    };
    const Case cases[] = {
        {"U+0080, the first C1 control", "\xc2\x80", 2, 0, false},
        {"U+009F, the last C1 control", "\xc2\x9f", 2, 0, false},
        {"U+00A0, the first letter past them", "\xc2\xa0", 2, 1, true},
        {"a letter of two bytes", "\xc3\xa9", 2, 1, true},
        {"a combining mark", "\xcc\x81", 2, 0, true},
        {"a wide character", "\xe6\xbc\xa2", 3, 2, true},
        {"the last character", "\xf4\x8f\xbf\xbf", 4, 1, true},
        {"past the last character", "\xf4\x90\x80\x80", 1, 0, false},
        {"a continuation byte alone", "\x80", 1, 0, false},
        {"an overlong form", "\xc0\xaf", 1, 0, false},
        {"a surrogate", "\xed\xa0\x80", 1, 0, false},
        {"a sequence the bytes cut", "\xe6\xbc", 0, 0, false},
    };
    for (const Case& c : cases) {
        const Utf8::Char ch = Utf8::NextChar(Bytes(c.Text), c.Text.size());
        EXPECT_EQ(ch.Bytes, c.Bytes) << c.Name;
        EXPECT_EQ(ch.Columns, c.Columns) << c.Name;
        EXPECT_EQ(ch.Passed, c.Passes) << c.Name;
        // Only a byte outside a sequence counts as not UTF-8; a C1 control is UTF-8.
        EXPECT_EQ(ch.NotUtf8(), !c.Passes && c.Bytes == 1) << c.Name;
    }
}

}  // namespace
