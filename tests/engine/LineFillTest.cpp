/*
 * Checks the fill that puts as many whole words on a line as fit, with exact output for each edge
 * of that rule. The table goes through the same case runner as the even fill's.
 */
#include "engine/refill/LineFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RefillCases.h"

namespace {

using namespace refill_cases;

// The first fit: a word fits up to the line length, a longer one stands alone and whole.
const std::vector<RefillCase>& FitCases() {
    // The first row is 4 + 1 + 4 + 1 + 4 + 1 + 5 = 20 columns, exactly the length, so one letter
    // more would move its last word down. In the last row the literals are split before "a"
    // because a hex escape takes in every hex digit that follows it.
    static const std::vector<RefillCase> cases = {
        {"fit: a word fits up to the line length itself", "aaaa bbbb cccc ddddd\n", 20, 0, false,
         "aaaa bbbb cccc ddddd\r\n"},
        {"fit: a word longer than a line stands alone on its line, whole",
         "ab abcdefghijklmnopqrstuvwxyz c\n", 20, 0, false, "ab\r\nabcdefghijklmnopqrstuvwxyz\r\nc\r\n"},
        {"fit: the blanks before a word that goes on go with the line", "aaaaaaaaaaaaaaaaaaa    bb\n", 20, 0,
         false, "aaaaaaaaaaaaaaaaaaa\r\nbb\r\n"},
        {"fit: a lead as wide as the line leaves a word a line", "             ab cd\n", 12, 0, false,
         "             ab\r\n             cd\r\n"},
        {"whole words: a word wider than the line stays behind its list mark",
         "- see the docs\n- https://example.com/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n- last item\n", 40, 0, false,
         "- see the docs\r\n- https://example.com/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n- last item\r\n"},
        {"whole words: no break between a wide character and another",
         "xxxx \xe6\xbc\xa2"
         "a\xe6\xbc\xa2\xe6\xbc\xa2\n",
         8, 0, true,
         "xxxx\r\n\xe6\xbc\xa2"
         "a\xe6\xbc\xa2\xe6\xbc\xa2\r\n"},
    };
    return cases;
}

TEST(LineFillTest, EachFitRuleInBothTextFormsWithEveryByteAtABlockBoundary) {
    ExpectEachCaseAtEveryBoundary(FitCases());
}

}  // namespace
