// The UTF-8 letters among the bytes read: well-formed sequences only, counted whole also
// where a block boundary cuts them.
#include "engine/LetterTally.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint64_t Tally(const std::string& text, std::size_t blockBytes) {
    LetterTally tally;
    for (std::size_t at = 0; at < text.size(); at += blockBytes) {
        const std::string block = text.substr(at, blockBytes);
        tally.Add(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    }
    return tally.Letters();
}

TEST(LetterTally, CountsWellFormedSequencesAcrossBlocks) {
    struct Case {
        std::string Text;
        uint64_t Letters;
    };
    const std::string ascii(200, 'a');
    const Case cases[] = {
        {"plain ASCII only", 0},
        {"caf\xc3\xa9 \xc3\xbc", 2},                                 // é, ü
        {"\xe2\x82\xac \xf0\x9f\x98\x80", 2},                        // three and four bytes
        {ascii + "\xc3\xa9" + ascii + "\xd0\xaf", 2},                // far apart, past the fast path
        {"\x80\xbf \xc3 x \xe2\x82 \xff\xfe", 0},                    // stray, cut short, never UTF-8
        {"\xc0\xaf \xe0\x80\xaf \xed\xa0\x80 \xf4\x90\x80\x80", 0},  // overlong, surrogate, too high
        {"\xc3\xc3\xa9", 1},                                         // a lead byte that cuts the one before
        {"\xe0\xa0\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf", 3},           // the edges of what is allowed
        {"\xc2\x80 \xc2\x9f \xc2\xa0", 1},  // C1 controls are no letters; U+00A0 is one
    };
    for (const Case& c : cases) {
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}, c.Text.size()}) {
            SCOPED_TRACE(::testing::Message() << c.Text.size() << " bytes, blocks of " << block);
            EXPECT_EQ(Tally(c.Text, block == 0 ? 1 : block), c.Letters);
        }
    }
}

}  // namespace
