/*
 * Pairs short inputs with the output expected from what stands before a line's text, since that
 * head decides whether the line joins the one above and what a wrapped line begins with. The
 * indent is 0 in every row, so the leading blanks in the results come from the input alone. Rows
 * that test joining leave room in the width; a few use a narrow one to show the head repeated on
 * wrapped lines.
 */
#include "engine/refill/Refiller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RefillCases.h"

namespace {

using namespace refill_cases;

// The line's head: quote prefixes, list marks, comment marks and tabs before the text.
const std::vector<RefillCase>& HeadCases() {
    // Some widths are exact, so changing a word or a number moves the break. In the list inside a
    // comment, "# - one two" takes 11 columns and " three" would make 17, past 14; the next line
    // takes the two blanks that "#   four" has behind its prefix and ends at exactly 14. In the
    // quoted tab row both tabs reach column 8, so the two lines have equal blanks and join.
    static const std::vector<RefillCase> cases = {
        {"prefix: the prefix is the quote marks with the one blank behind", "> a\n> b\n", 20, 0, false,
         "> a b\r\n"},
        {"prefix: blanks before each mark belong to it, depth counts the marks", "  > > a\n>>b\n", 20, 0,
         false, "  > > a b\r\n"},
        {"prefix: a blank beyond the prefix's one is the text's", ">  a\n>  b\n>  c\n", 20, 0, false,
         ">  a b c\r\n"},
        {"paragraphs: another depth begins a paragraph", "> a\n>> b\nc\n", 20, 0, false,
         "> a\r\n>> b\r\nc\r\n"},
        {"paragraphs: each list mark begins a paragraph", "a\n- b\n* c\n+ d\n1. e\n22) f\n", 20, 0, false,
         "a\r\n- b\r\n* c\r\n+ d\r\n1. e\r\n22) f\r\n"},
        {"paragraphs: no list mark without the blank, nor with ten digits",
         "a\n-x\n1.5 b\n12 c\n1234567890. d\n", 40, 0, false, "a -x 1.5 b 12 c 1234567890. d\r\n"},
        {"comment: a # comment keeps its mark on every line",
         "# one two three four five six\n# seven eight\n", 20, 0, false,
         "# one two three four\r\n# five six seven\r\n# eight\r\n"},
        {"comment: marks of // /// ;; % and --, each its own paragraph",
         "// a\n// b\n/// c\n;; d\n% e\n-- f\n", 20, 0, false, "// a b\r\n/// c\r\n;; d\r\n% e\r\n-- f\r\n"},
        {"comment: no mark without a blank behind it", "#include <x>\n#!/bin/sh\n//x\n%d\n--help\n", 60, 0,
         false, "#include <x> #!/bin/sh //x %d --help\r\n"},
        {"comment: blanks before the mark are the prefix's, those after it the line's",
         "  # a\n  #   b\n  # c\n", 20, 0, false, "  # a b\r\n  # c\r\n"},
        {"comment: behind a quote a # is text", "> # a\n> # b\n", 20, 0, false, "> # a # b\r\n"},
        {"comment: another mark, or the same behind other blanks, begins a paragraph",
         "# a\n## b\n # c\n#d\n", 20, 0, false, "# a\r\n## b\r\n # c\r\n#d\r\n"},
        {"comment: a mark alone is an empty line, written as the mark", "# a\n#\n#   \n# b\n--", 20, 0, false,
         "# a\r\n#\r\n#\r\n# b\r\n--\r\n"},
        {"comment: a list inside a comment", "# - one two three\n#   four\n", 14, 0, false,
         "# - one two\r\n#   three four\r\n"},
        {"comment: a block comment's first and last lines kept, its * lines refilled",
         "/* Start\n * one two three four five\n * six\n */\nx\n", 20, 0, false,
         "/* Start\r\n * one two three\r\n * four five six\r\n */\r\nx\r\n"},
        {"comment: outside a block comment * is a list mark, and /* */ on one line opens none",
         "/** one */\n * a\n * b\n", 20, 0, false, "/** one */\r\n * a\r\n * b\r\n"},
        {"tabs: a tab before the text moves to the next multiple of 8", "\tone two\n\tthree\n", 20, 0, false,
         "        one two\r\n        three\r\n"},
        {"tabs: stops count from the line's start, quote marks too", "> \ta\n>\tb\n  \tc\n", 20, 0, false,
         ">       a b\r\n        c\r\n"},
        {"tabs: behind a mark or in the text a tab is a blank", "#\tx\ty\n", 20, 0, false, "# x y\r\n"},
    };
    return cases;
}

// The rows are not told apart here: a case added to HeadCases runs with the others and needs no
// test of its own.
TEST(RefillScanTest, EachHeadRuleInBothTextFormsWithEveryByteAtABlockBoundary) {
    ExpectEachCaseAtEveryBoundary(HeadCases());
}

}  // namespace
