// A host name's letters go to the screen as code page 437 codes, which the terminal draws
// through the glyph table: each letter must come back as itself, and every other code must
// be kept off the screen as "?".
#include <gtest/gtest.h>

#include <string>

#include "platform/dosfs/HostNameText.h"
#include "platform/host/Cp437.h"

namespace {

TEST(HostNameGlyphs, EveryLetterShownIsDrawnAsTheLetterTheHostNameHolds) {
    int letters = 0;
    // Code 0 draws as the blank, which is code 32's.
    for (int code = 1; code < 256; ++code) {
        char bytes[4];
        const std::string utf8(bytes, EncodeUtf8(Cp437ToUnicode(static_cast<uint8_t>(code)), bytes));
        const HostNameText text = HostNameForScreen(utf8);
        const std::string_view shown = text.View();
        ASSERT_EQ(shown.size(), 1u) << "code " << code;
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(static_cast<uint8_t>(shown[0]), code);
        } else if (shown != "?") {
            EXPECT_EQ(static_cast<uint8_t>(shown[0]), code) << "drawn as another glyph";
            EXPECT_GE(code, 0x80) << "a control code's picture";
            ++letters;
        }
    }
    // The accented Latin letters, the ordinal a and o, the Greek letters and superscript n.
    EXPECT_EQ(letters, 51);
}

}  // namespace
