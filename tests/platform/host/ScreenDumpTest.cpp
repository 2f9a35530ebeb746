/*
 * Checks the text dump of video memory by filling a fresh VideoMemory, with columns and rows
 * counted from 1, and comparing the string that comes back.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/host/ScreenDump.h"

namespace {

void PutText(VideoMemory& video, int column, int row, std::string_view text, uint8_t attr = 7) {
    for (const char c : text) {
        // The uint8_t cast stops a byte such as 0xC9 from sign-extending over the attribute: with
        // attr 7 the cell is 0x07C9.
        video.PokeCell(VideoMemory::OffsetOf(column++, row),
                       static_cast<uint16_t>(static_cast<uint8_t>(c) | (attr << 8)));
    }
}

TEST(ScreenDump, BlankScreenGivesNothing) {
    VideoMemory video;
    EXPECT_EQ(ScreenDumpText(video), "");
    video.Clear(0x1F);  // blanks in any colour are still blank
    EXPECT_EQ(ScreenDumpText(video), "");
}

TEST(ScreenDump, TrailingBlanksAndRowsCutInnerOnesKept) {
    VideoMemory video;
    PutText(video, 3, 1, "first  ");
    PutText(video, 1, 4, "fourth");
    video.Poke(VideoMemory::OffsetOf(10, 4), 0);  // shows blank, so it is cut too
    // Rows 2 and 3 stay as empty lines because row 4 has text; rows 5 to 25 give nothing.
    EXPECT_EQ(ScreenDumpText(video), "  first\n\n\nfourth\n");
}

TEST(ScreenDump, FullRowsAndGlyphsAsUtf8) {
    VideoMemory video;
    for (int column = 1; column <= ScreenColumns; ++column) PutText(video, column, 25, "*");
    PutText(video, 1, 1, "\xC9\xCD\xBB\x18\x19\x11");
    // The explicit length keeps the NUL and the b after it.
    PutText(video, 1, 2, std::string_view("a\0b", 3));
    // Nothing past the visible screen shows up.
    video.Poke(VisibleBytes, 'X');
    const std::string text = ScreenDumpText(video);
    EXPECT_TRUE(text.starts_with("\u2554\u2550\u2557\u2191\u2193\u25C4\na b\n")) << text;
    EXPECT_TRUE(text.ends_with("\n" + std::string(80, '*') + "\n"));
    EXPECT_EQ(text.find('X'), std::string::npos);
}

}  // namespace
