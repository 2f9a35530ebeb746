/*
 * Pairs short inputs with the exact output for lines that must come through neither joined nor
 * wrapped. Several rows put ordinary text beside such lines, which shows that joining stops before
 * a kept line and starts afresh behind it. The table goes whole to ExpectEachCaseAtEveryBoundary,
 * so another rule needs only another row.
 */
#include "engine/refill/Refiller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RefillCases.h"

namespace {

using namespace refill_cases;

// Lines kept as they are: fences, table rows, rules, the signature, banners.
const std::vector<RefillCase>& KeptCases() {
    // The bytes-dropped row splits its literal after \x01 because the hex escape would otherwise
    // take the a behind it as one more digit. In the first row two backticks are fewer than the
    // three that opened the fence, so they stay inside; the next three close it, and only then are
    // after and more joined.
    static const std::vector<RefillCase> cases = {
        {"kept: a fence keeps its lines as they are up to a fence as long",
         "text\n```ini\n[site]  \n\tlocal = x\n``\n```\nafter\nmore\n", 20, 0, false,
         "text\r\n```ini\r\n[site]  \r\n\tlocal = x\r\n``\r\n```\r\nafter more\r\n"},
        {"kept: a shorter fence closes none, and an open one runs to the end", "~~~~\na\n~~~\nb\n", 20, 0,
         false, "~~~~\r\na\r\n~~~\r\nb\r\n"},
        {"kept: a comment whose text is a rule, as a banner",
         "# ======\n# Title\n# ======\n// ----\n#  - - -\n", 72, 0, false,
         "# ======\r\n# Title\r\n# ======\r\n// ----\r\n#  - - -\r\n"},
        {"kept: table rows", "| a | b |\n|---|---:|\n| 1 | 2 |\ntext\n", 8, 0, false,
         "| a | b |\r\n|---|---:|\r\n| 1 | 2 |\r\ntext\r\n"},
        {"kept: rules of one mark, blanks between allowed",
         "a\n---\nb\n* * *\n=====\n_ _ _\n#####\n+++\n~~ ~\nc\n", 20, 0, false,
         "a\r\n---\r\nb\r\n* * *\r\n=====\r\n_ _ _\r\n#####\r\n+++\r\n~~ ~\r\nc\r\n"},
        {"kept: the signature and every line after it", "Thanks,\nAnn\n-- \nAnn Example\nexample.org\n", 40,
         0, false, "Thanks, Ann\r\n-- \r\nAnn Example\r\nexample.org\r\n"},
        {"kept: inside quotes too, the quote as it came", "> ```\n>  code  \n> ```\n> a\n> b\n", 20, 0, false,
         "> ```\r\n>  code  \r\n> ```\r\n> a b\r\n"},
        {"kept: a kept line is no paragraph, the indent waits for the first refilled", "---\none\n\ntwo\n",
         20, 3, false, "---\r\none\r\n\r\n   two\r\n"},
        {"kept: the bytes the mode drops go from a kept line too",
         "```\n\x01"
         "a\x7f\tb\xc3\xa9\n```\n",
         20, 0, false, "```\r\na\x7f\tb\r\n```\r\n"},
    };
    return cases;
}

TEST(RefillKeptTest, EachKeptLineInBothTextFormsWithEveryByteAtABlockBoundary) {
    ExpectEachCaseAtEveryBoundary(KeptCases());
}

}  // namespace
