#include "engine/refill/RefillSentences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "RefillCases.h"

namespace {

using namespace refill_cases;

// Two blanks behind a sentence's end where the text spaces its sentences so.
const std::vector<RefillCase>& SentenceCases() {
    static const std::vector<RefillCase> cases = {
        {"sentences: two blanks where the text spaces its sentences so",
         "One.  Two\nends here.\nThree\nwhy?\"\nFour\n", 60, 0, false,
         "One.  Two ends here.  Three why?\"  Four\r\n", true},
        {"sentences: a tab reads as a blank behind a sentence too",
         "It ends.\t Next one.\nLine one.\nLine two.\n", 60, 0, false,
         "It ends.  Next one.  Line one.  Line two.\r\n", true},
        {"sentences: one blank where it does not", "One. Two\nends here.\nThree\n", 60, 0, false,
         "One. Two ends here. Three\r\n", true},
        {"sentences: the blanks where a line breaks are dropped", "Aaaa.  Bbbb\ncc.\ndd\n", 8, 0, false,
         "Aaaa.\r\nBbbb cc.\r\ndd\r\n", true},
    };
    return cases;
}

TEST(RefillSentencesTest, EachSpacingRuleInBothTextFormsWithEveryByteAtABlockBoundary) {
    ExpectEachCaseAtEveryBoundary(SentenceCases());
}

}  // namespace

namespace {

// How the first block tells the spacing: two blanks behind a sentence's end, inside a line.
TEST(RefillSentencesTest, TheFirstBlockTellsWhetherTheTextSpacesItsSentences) {
    struct Case {
        std::string_view Text;
        bool Spaced;
    };
    const Case cases[] = {
        {"One.  Two", true},
        {"Why?\t Yes", true},
        {"He said \"no.\"  Then", true},
        {"She left.)  Then", true},
        {"Done.\xe2\x80\x9d  Next", true},
        {"One. Two", false},
        {"a b  c", false},         // two blanks behind no sentence's end
        {"One.  ", false},         // nothing behind the blanks
        {"One.  \r\nTwo", false},  // the blanks end the line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefillSentences::SpacesSentences(reinterpret_cast<const uint8_t*>(c.Text.data()),
                                                   static_cast<uint32_t>(c.Text.size())),
                  c.Spaced)
            << c.Text;
    }
}

}  // namespace
