/*
 * Checks the line breaks chosen when paragraphs are joined and refilled at the lowest total cost,
 * and the form that puts each paragraph on one line. A table pairs each input with its line
 * length, indent and exact output, and a single test hands the whole table to the shared case
 * runner.
 */
#include "engine/refill/EvenFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RefillCases.h"

namespace {

using namespace refill_cases;

// The even fill's costs: the square of what each line leaves short, the last line free
// unless one word stands alone on it, and of equal sums the longest first line; and the
// unwrap, a paragraph a line.
const std::vector<RefillCase>& EvenCases() {
    // Costs by hand: "aa bb cc dd" at 8 could fill its first line, but "dd" alone then costs 6
    // squared, 36; breaking after "bb" costs 3 squared, 9, and wins. In the equal sums row at 12,
    // a first line of "aaaaaa bbb" gives 4 + 36 and one of "aaaaaa" gives 36 + 4, so only the tie
    // rule decides.
    static const std::vector<RefillCase> cases = {
        {"even: a word alone on the last line costs as any line", "aa bb cc dd\n", 8, 0, false,
         "aa bb\r\ncc dd\r\n", false, Even},
        {"even: a paragraph that fits on a line is one line", "one two\nthree\n", 20, 0, false,
         "one two three\r\n", false, Even},
        {"even: a paragraph's one line is free, one word too", "word\n", 11, 0, false, "word\r\n", false,
         Even},
        {"even: of equal sums the longest first line wins", "aaaaaa bbb ccc dd eeeee ff\n", 12, 0, false,
         "aaaaaa bbb\r\nccc dd\r\neeeee ff\r\n", false, Even},
        {"even: a tie against the last line's word", "aaaa bbbb cccc\n", 9, 0, false, "aaaa bbbb\r\ncccc\r\n",
         false, Even},
        {"even: a word wider than its columns left stands alone", "a verylongwordhere b c\n", 11, 0, false,
         "a\r\nverylongwordhere\r\nb c\r\n", false, Even},
        {"even: the lead's columns count, the quote marks' too", "> aa bb\n> cc dd\n", 10, 0, false,
         "> aa bb\r\n> cc dd\r\n", false, Even},
        {"even: the first line's indent counts, and the lines after keep their own",
         "aaa bbb\nccc ddd\n\nee ff gg\nhh\n", 11, 4, false,
         "aaa bbb\r\nccc ddd\r\n\r\n    ee ff\r\ngg hh\r\n", false, Even},
        {"even: a break between two wide characters",
         "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\n", 8, 0, true,
         "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\r\n\xe5\xad\x97\xe6\xbc\xa2\r\n", false, Even},
        {"even: a list mark and its word are one", "- aaaaaaaaaaaaaaa bb\n", 11, 0, false,
         "- aaaaaaaaaaaaaaa\r\n  bb\r\n", false, Even},
        {"even: the blanks between words stay, a break's go", "aa   bb   cc dd\n", 9, 0, false,
         "aa   bb\r\ncc dd\r\n", false, Even},
        {"even: a list mark's word stays with it past the blanks the head keeps",
         "- " + std::string(300, ' ') + "ab cd\n", 20, 0, false,
         "-" + std::string(301, ' ') + "ab\r\n" + std::string(255, ' ') + "cd\r\n", false, Even},
        {"unwrap: a paragraph a line, its blanks as they are", "aa bb\ncc  dd\n\n> ee\n> ff\n", 11, 0, false,
         "aa bb cc  dd\r\n\r\n> ee ff\r\n", false, JoinFill::Unwrap},

    };
    // The table is a local static, built on the first call, so the reference stays valid after the
    // return.
    return cases;
}

// Rows give their input with LF and their expected text with CR LF, so a new row should keep to
// that.
TEST(EvenFillTest, EachCostRuleInBothTextFormsWithEveryByteAtABlockBoundary) {
    ExpectEachCaseAtEveryBoundary(EvenCases());
}

}  // namespace
