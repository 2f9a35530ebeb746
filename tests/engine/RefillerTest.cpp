/*
 * Runs text through the streaming refill and checks the result in three ways: against outputs
 * written by hand, against a model that works on the whole input, and, past the refill's limits,
 * by what must survive, such as letters, word order and line length. The hand-written rows and
 * fixtures cover known rules, while RandomWrapped mixes the same ingredients by chance. Runs are
 * repeated at several block sizes, since a block's end may fall inside a word, a line end or a
 * UTF-8 sequence. Where a BlockRunStats is passed, the test also requires that the input was taken
 * to its last byte and that ContractMet holds.
 */
#include "engine/refill/Refiller.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BlockRun.h"
#include "RefillCases.h"
#include "RefillFixture.h"
#include "RefillModel.h"
#include "ReflowModel.h"

namespace {

using namespace std::string_literals;

using namespace refill_cases;

// A row holds a name, the input, the line length, the indent, whether the input is UTF-8, and the
// expected output. Inputs end their lines with LF, outputs with CR LF. Two rows worked out: "1.
// one two three" takes 17 columns and " four" would make 22, past 20, so "four" moves down behind
// the mark's four columns; of six wide characters five take 10 columns and the sixth would make
// 12, past 11.
const std::vector<RefillCase>& RefillCases() {
    // A hex escape takes in every hex digit that follows it. Some literals are therefore split, as
    // in "\x1a" followed by "c\x7f": written as one, the c would become part of the escape.
    static const std::vector<RefillCase> cases = {
        {"bytes: a tab reads as a blank, other control bytes go, DEL passes",
         "a\tb\x01\x1a"
         "c\x7f\n",
         20, 0, false, "a bc\x7f\r\n"},
        {"bytes: bytes from 128 up go without UTF-8", "caf\xc3\xa9 na\xc3\xafve\n", 20, 0, false,
         "caf nave\r\n"},
        {"paragraphs: the second line may differ, later ones keep the one before", "  a\nb\nc\n  d\n", 20, 0,
         false, "  a b c\r\n  d\r\n"},
        {"blanks: trailing and later leading blanks go, inner runs stay", "a   b  \n   c\n", 20, 0, false,
         "a   b c\r\n"},
        {"lead: later lines take the second line's leading blanks", "  first second third fourth\nfifth\n",
         20, 0, false, "  first second third\r\nfourth fifth\r\n"},
        {"lead: a one-line paragraph's later lines take its own blanks", "   aaaa bbbb cccc dddd eeee\n", 20,
         0, false, "   aaaa bbbb cccc\r\n   dddd eeee\r\n"},
        {"lead: a one-line list item hangs behind its mark",
         "- first item text is long\n1.  one two three four\n", 20, 0, false,
         "- first item text is\r\n  long\r\n1.  one two three\r\n    four\r\n"},
        {"lead: a list item's second line gives the hang", "- second\n goes on and on to wrap\n", 20, 0,
         false, "- second goes on and\r\n on to wrap\r\n"},
        {"lead: quoted lines keep the first line's prefix", "> aaaa bbbb cccc dddd\n>eeee\n", 12, 0, false,
         "> aaaa bbbb\r\n> cccc dddd\r\n> eeee\r\n"},
        {"empty lines: an empty line is its prefix without blanks, once a line", "a\n\n  \n> \n >  > \nb\n",
         20, 3, false, "a\r\n\r\n\r\n>\r\n >  >\r\n   b\r\n"},
        {"indent: every paragraph after the file's first takes the indent",
         "one\ntwo\n\nthree\n- four five six\n", 14, 3, false,
         "one two\r\n\r\n   three\r\n   - four five\r\n     six\r\n"},
        {"the last line needs no line end", "a\nb", 20, 0, false, "a b\r\n"},
        {"nothing in, nothing out", "\x01\x02", 20, 0, false, ""},
        {"UTF-8: letters count one column each", "caf\xc3\xa9 na\xc3\xafve x\n", 10, 0, true,
         "caf\xc3\xa9 na\xc3\xafve\r\nx\r\n"},
        {"UTF-8: a wide character that would pass the line starts the next",
         "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\n", 11, 0, true,
         "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\r\n\xe5\xad\x97\r\n"},
        {"UTF-8: a combining mark stays with its letter",
         "aaaaa eeeee\xcc\x81"
         " e\n",
         11, 0, true, "aaaaa eeeee\xcc\x81\r\ne\r\n"},
        {"UTF-8: a zero-width joiner takes no column", "abcdefghijk\xe2\x80\x8d l\n", 11, 0, true,
         "abcdefghijk\xe2\x80\x8d\r\nl\r\n"},
        {"UTF-8: bytes outside a sequence and C1 controls go",
         "a\xff"
         "b\xc3(\xc2\x85"
         "c\xe6\xbc\n",
         20, 0, true, "ab(c\r\n"},
    };
    return cases;
}

TEST(RefillerTest, EachRuleInBothTextFormsWithEveryByteAtABlockBoundary) {
    ExpectEachCaseAtEveryBoundary(RefillCases());
}

TEST(RefillerTest, ACrIsALineEndOnlyInDosText) {
    // In LF-only text the file layer hands the file's own CR alone; it ends no line. The
    // pair CR LF may be cut by the block's end, and either half may be the last byte.
    const std::string input = "one\rtwo\r\nthree\r";
    // The leading NULs are control bytes and go, so they move the text along the block one byte at
    // a time without changing the expected output.
    for (std::size_t shift = 0; shift <= MinBufSizeBytes; ++shift) {
        const std::string shifted = std::string(shift, '\0') + input;
        // Here a lone CR ends a line just as the pair does, so the input is three lines, joined
        // with single blanks.
        EXPECT_EQ(Refill(shifted, {.LfOnly = false}), "one two three\r\n") << shift;
        // Here a lone CR is one more dropped control byte: "one" and "two" close up into one word,
        // and only the LF before "three" leaves a blank. The last CR goes without a trace.
        EXPECT_EQ(Refill(shifted, {.LfOnly = true}), "onetwo three\r\n") << shift;
    }
}

// One text and how to read its bytes. Utf8 belongs to the run, not to the text, so the same letter
// can appear twice, once read as UTF-8 and once with its bytes from 128 up dropped.
struct FixtureRun {
    std::string_view Name;
    std::string_view Text;
    bool Utf8;
};

// The random test picks from this array with an index of its own, so a fill added here is reached
// there only if that index is changed too.
constexpr JoinFill AllFills[] = {JoinFill::Greedy, JoinFill::Even, JoinFill::Unwrap};

// Tries every combination of the settings below: 8 fixtures, 7 widths, 3 indents, 3 buffers, 2
// text forms and 3 fills make 3024 comparisons. The first mismatch ends the test, and its message
// names the settings except the text form.
TEST(RefillerTest, MatchesTheModelOnHardWrappedText) {
    const FixtureRun fixtures[] = {
        {"licence", WrappedLicence, false},
        {"mail", WrappedMail, false},
        {"letter", Utf8Letter, true},
        {"letter without UTF-8", Utf8Letter, false},
        {"shell comments", ShellComments, false},
        {"block and line comments", CodeComments, true},
        {"Markdown", MarkdownReadme, true},
        {"mail with a signature", MailWithSignature, false},
    };
    for (const FixtureRun& f : fixtures) {
        const std::string input = FromLfText(f.Text);
        for (const int width : {11, 20, 33, 60, 72, 100, 255}) {
            for (const int indent : {0, 4, 10}) {
                // A braced list in a range-for needs a single element type, so the plain numbers
                // are spelled as uint16_t to match MinBufSizeBytes.
                for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{300}, uint16_t{4096}}) {
                    for (const bool lfOnly : {false, true}) {
                        for (const JoinFill fill : AllFills) {
                            const RefillRun run{static_cast<int16_t>(width),
                                                static_cast<uint16_t>(indent),
                                                f.Utf8,
                                                lfOnly,
                                                bufSize,
                                                fill};
                            // The model is given the buffer size as well, because the first block
                            // tells whether the text spaces its sentences with two blanks; the
                            // right output can thus depend on where that block ends. Difference
                            // returns an empty string for equal texts, so a failure prints a short
                            // excerpt instead of both texts.
                            ASSERT_EQ(Difference(Refill(input, run), RefillModel(input, width, indent, f.Utf8,
                                                                                 lfOnly, bufSize, fill)),
                                      "")
                                << f.Name << ", width " << width << ", indent " << indent << ", buffer "
                                << bufSize << ", fill " << static_cast<int>(fill);
                        }
                    }
                }
            }
        }
    }
    // The mail as a reader wants it: the quote rejoined behind its marks.
    EXPECT_EQ(Refill(FromLfText(WrappedMail), {.Width = 40, .BufSize = 4096}).substr(0, 147),
              "Hello again,\r\n\r\nOn Monday you wrote:\r\n> I tried the new build on the long\r\n"
              "> report and it came out with short\r\n> lines all over the place, a word ");
}

// Lines as hard-wrapped text has them, with what makes refill hard: quotes of every depth,
// list marks and near-marks, comment marks and near-marks, block comments, fences, table
// rows, rules and now and then a signature, sentences spaced with one blank or two, runs of
// blanks and tabs, long words, UTF-8 of every width, bytes that are no UTF-8, lone CRs,
// dropped bytes, and no line end at the very end.
std::string RandomWrapped(std::mt19937& random, std::size_t approxBytes, bool utf8) {
    // Both bounds are included, so a pick from a table has to end at the table's size less one: 25
    // for words, 9 for utf8Words, 29 for starts and 6 for odd. Change the bound whenever an entry
    // is added or removed.
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    static const char* const words[] = {"the",
                                        "a",
                                        "of",
                                        "mail",
                                        "quoted",
                                        "x",
                                        "list-ish",
                                        "1.5",
                                        "-",
                                        "*",
                                        "12)",
                                        "3.",
                                        "+",
                                        ">",
                                        "verylongwordthatgoesonandonpastanyline",
                                        "end.",
                                        "(so.)",
                                        "why?\"",
                                        "#",
                                        "//",
                                        "*/",
                                        "/*",
                                        "|",
                                        "```",
                                        "--",
                                        "x.\xe2\x80\x99"};
    // Whole characters of one, two and no columns stand beside a lone 0xFF, sequences cut short
    // and a C1 control, so that good and bad bytes meet within one line.
    static const char* const utf8Words[] = {"caf\xc3\xa9",
                                            "\xce\xb1\xce\xb2\xce\xb3",
                                            "\xe6\xbc\xa2\xe5\xad\x97",
                                            "e\xcc\x81",
                                            "a\xe2\x80\x8d"
                                            "b",
                                            "\xff",
                                            "\xc3",
                                            "\xe6\xbc",
                                            "\xc2\x85",
                                            "\xef\xbc\xa1\xef\xbc\xa2"};
    std::string text;
    // The size is tested only between lines, so the text may pass approxBytes by part of a line;
    // with 0 it stays empty.
    while (text.size() < approxBytes) {
        // Four lines in six carry no quote marks, the others one to three. A third of the marks
        // get a blank in front, which gives prefixes such as "> >" as well as ">>".
        const int quotes = pick(0, 5) < 4 ? 0 : pick(1, 3);
        for (int q = 0; q < quotes; ++q) text += pick(0, 2) == 0 ? " >" : ">";
        if (quotes > 0 && pick(0, 1) == 0) text += ' ';
        // Two lines in five begin with a run of one to six blanks, or now and then tabs. Behind
        // quote marks the run becomes part of what follows the prefix.
        text.append(static_cast<std::size_t>(pick(0, 4) < 3 ? 0 : pick(1, 6)), pick(0, 5) == 0 ? '\t' : ' ');
        if (pick(0, 6) == 0) text += pick(0, 1) == 0 ? "- " : "10. ";
        // The starts of comments and of lines kept as they are, and their near-misses.
        static const char* const starts[] = {
            "# ",        "## ", "#",         "// ", "/// ",    "/x",   "; ",  "% ",  "-- ",   "--",
            "#include ", "/* ", "/** a */ ", " * ", " *",      " */",  "*/ ", "```", "~~~~ ", "`` ",
            "| a | b |", "---", "* * *",     "===", "-\t-\t-", "\t# ", "\t",  " \t", ">\t",   "#\t"};
        if (pick(0, 3) == 0) text += starts[pick(0, 29)];
        // About one line in 400 is closed with the signature mark. What the line already holds
        // stays in front, so the mark may also stand behind quotes or a comment start. The
        // continue keeps words and trailing blanks off that line.
        if (pick(0, 400) == 0) {
            text += "-- \r\n";
            continue;
        }
        // One line in ten gets no words. It may still hold quotes, blanks or a comment start, so
        // both empty lines and lines that are nothing but a prefix turn up.
        const int lineWords = pick(0, 9) == 0 ? 0 : pick(1, 14);
        for (int w = 0; w < lineWords; ++w) {
            // One gap in six is two to four blanks wide; of the rest a quarter are two wide and
            // the others one. Two blanks thus fall behind a sentence's end as well as in places
            // where they mean nothing.
            if (w > 0)
                text.append(static_cast<std::size_t>(pick(0, 5) == 0   ? pick(2, 4)
                                                     : pick(0, 3) == 0 ? 2
                                                                       : 1),
                            ' ');
            // Of 20 kinds, 13 are random letters, 3 come from words, 3 from the bytes above 127
            // and 1 is a single odd byte.
            const int kind = pick(0, 19);
            if (kind < 13) {
                for (int i = pick(1, 9); i > 0; --i) text += static_cast<char>('a' + pick(0, 25));
            } else if (kind < 16) {
                text += words[pick(0, 25)];
            } else if (kind < 19) {
                // The condition is the whole of "utf8 or a coin toss". UTF-8 text always draws
                // from the table; other text takes two bare high bytes half of the time.
                text += utf8 || pick(0, 1) == 0 ? utf8Words[pick(0, 9)] : "\x80\xfe";
            } else {
                static constexpr char odd[] = {'\t', '\0', 26, 127, '\r', 12, '\n'};
                // Added as a char, so the NUL goes in as a byte; as a C string it would add
                // nothing. The LF, and in DOS text the CR, cuts the line in two here.
                text += odd[pick(0, 6)];
            }
        }
        if (pick(0, 3) == 0) text += "  ";
        text += "\r\n";
    }
    // Both ways through the loop end with CR LF, so cutting two bytes removes exactly the last
    // line end and leaves a last line without one.
    if (text.size() >= 2 && pick(0, 1) == 0) text.resize(text.size() - 2);
    return text;
}

TEST(RefillerTest, MatchesTheModelOnRandomText) {
    // A fixed seed makes a failing round repeatable. How uniform_int_distribution maps the
    // generator's numbers is left to the standard library, so a round number need not mean the
    // same text on another platform.
    std::mt19937 random(20261225);
    for (int round = 0; round < 600; ++round) {
        const bool utf8 = round % 2 == 0;
        const std::string input =
            RandomWrapped(random, std::uniform_int_distribution<std::size_t>(0, 5000)(random), utf8);
        RefillRun run;
        run.Width = static_cast<int16_t>(std::uniform_int_distribution<int>(11, 255)(random));
        // Every third round draws a narrow line instead, where leads, long words and wide
        // characters meet the line's end far more often.
        if (round % 3 == 0)
            run.Width = static_cast<int16_t>(std::uniform_int_distribution<int>(11, 30)(random));
        run.Indent = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 10)(random));
        run.Utf8 = utf8;
        run.LfOnly = round % 4 < 2;
        // The remainders 0 to 4 give the indexes 0, 1, 2, 0, 1, so Greedy and Even get two rounds
        // in five and Unwrap one. As 5 shares no factor with the cycle of 4 above, any 20 rounds
        // in a row pair every fill with every mix of encoding and text form.
        run.Fill = AllFills[round % 5 % 3];
        // Every tenth round has a buffer larger than the text, the others a random one. Either is
        // then raised to what BlockForLongestLine asks for this input and text form. The input
        // stays near 5000 bytes, so the sum fits 16 bits.
        run.BufSize = static_cast<uint16_t>(std::max<std::size_t>(
            round % 10 == 0 ? input.size() + 300
                            : std::uniform_int_distribution<int>(MinBufSizeBytes, 1500)(random),
            BlockForLongestLine(input, run.LfOnly)));
        BlockRunStats stats;
        const std::string out = Refill(input, run, &stats);
        ASSERT_EQ(Difference(out, RefillModel(input, run.Width, run.Indent, utf8, run.LfOnly, run.BufSize,
                                              run.Fill)),
                  "")
            << "round " << round << ", width " << run.Width << ", indent " << run.Indent << ", buffer "
            << run.BufSize << ", UTF-8 " << utf8 << ", LF-only " << run.LfOnly << ", fill "
            << static_cast<int>(run.Fill);
        // Equal output alone would not show that the run read to the end, since trailing bytes may
        // be ones that produce nothing.
        ASSERT_EQ(stats.BytesTaken, input.size()) << "round " << round;
        ASSERT_TRUE(stats.ContractMet) << "round " << round;
    }
}

// Every passed character reaches the output in order: the output's characters other than
// blanks, quote marks and line ends are the input's.
std::string Letters(std::string_view text) {
    std::string letters;
    for (const char c : text) {
        // Quote marks are left out because a prefix is written anew on every output line, so their
        // number changes with the wrapping. Other bytes are compared as they are, so an input for
        // this check must hold none that the refill drops.
        if (c != ' ' && c != '>' && c != '\r' && c != '\n') letters += c;
    }
    return letters;
}

// The model is not asked here; what is checked is that the letters come out complete and in order
// at the smallest and the largest buffer. The run after the loop then pins down which lead the
// lines take.
TEST(RefillerTest, PastItsLimitsTheRefillLosesNoTextAndStaysWithinTheLine) {
    struct Limit {
        const char* Name;
        std::string Input;
        bool Utf8;
    };
    // At 70000 bytes or more the line is longer than the largest 16-bit block, so it cannot arrive
    // whole at any buffer size. The words are numbered, so one that is lost, doubled or moved
    // changes the letters.
    const std::string longLine = [] {
        std::string words;
        for (int i = 0; words.size() < 70000; ++i) words += "w" + std::to_string(i) + " ";
        return words;
    }();
    const Limit limits[] = {
        {"a first line longer than the hold", "  " + longLine + "\r\nnext line\r\nthird\r\n", false},
        {"quote marks past the prefix's 255 bytes",
         std::string(300, '>') + " a b\r\n" + std::string(300, '>') + " c\r\n", false},
        {"blanks past the lead's bytes", std::string(400, ' ') + "a b c\r\n", false},
        {"zero-width characters past the line's bytes",
         "a" +
             [] {
                 // 3000 marks of two bytes make 6000 bytes that take no column, so the line's
                 // width never gives a reason to break.
                 std::string marks;
                 for (int i = 0; i < 3000; ++i) marks += "\xcc\x81";
                 return marks;
             }() +
             " b\r\n",
         true},
    };
    for (const Limit& l : limits) {
        for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{65535}}) {
            for (const JoinFill fill : AllFills) {
                BlockRunStats stats;
                const std::string out =
                    Refill(l.Input, {.Width = 40, .Utf8 = l.Utf8, .BufSize = bufSize, .Fill = fill}, &stats);
                EXPECT_EQ(Letters(out), Letters(l.Input)) << l.Name << ", fill " << static_cast<int>(fill);
                EXPECT_TRUE(stats.ContractMet) << l.Name;
                EXPECT_EQ(stats.BytesTaken, l.Input.size()) << l.Name;
            }
        }
    }
    // Past the hold the first line's lines keep its own lead; the second line's applies
    // from then on.
    const std::string out =
        Refill("  " + longLine + "\r\nnext\r\nthird and more words here to wrap the line\r\n",
               {.Width = 40, .BufSize = 4096});
    EXPECT_EQ(out.substr(0, 4), "  w0");
    EXPECT_NE(out.find("\r\n  w"), std::string::npos);
    // The output's own last CR LF starts at size less 2. Searching back from size less 3 passes
    // over it and finds the line end before, and 2 more is where the last line begins.
    const std::size_t lastLine = out.rfind("\r\n", out.size() - 3) + 2;
    // No blanks in front: by now the lead is that of "next", the second line, which has none.
    EXPECT_EQ(out.substr(lastLine), "the line\r\n");
}

// A word is never cut, however far it passes the line's bytes: a URL, a word of letters of
// two bytes each, in a paragraph's first line and in a later one, behind a long lead; and a
// letter with thousands of combining marks that begins its line (behind a word the line
// would end there once its bytes are used up).
TEST(RefillerTest, AWordPastTheLinesBytesStaysWhole) {
    // 9020 bytes, more than the two smaller buffers below hold, so there the word has to cross at
    // least one block boundary.
    const std::string url = "https://example.org/" + std::string(9000, 'x');
    std::string letters;
    for (int i = 0; i < 5000; ++i) letters += "\xc3\xa9";
    // The opposite of the two-byte letters: 6001 bytes, yet a single column wide.
    std::string marked = "a";
    for (int i = 0; i < 3000; ++i) marked += "\xcc\x81";
    // With its blank the prefix is 41 columns, already wider than the line length of 20, so the
    // word behind it has no room from the start.
    const std::string quote = std::string(40, '>') + " ";
    std::vector<std::string> inputs = {marked + " and more\r\n", "one\r\n\r\n" + marked + "\r\n"};
    for (const std::string& word : {url, letters}) {
        for (const std::string& input : {"see " + word + " and more\r\n", "one\r\ntwo " + word + " three\r\n",
                                         quote + "x\r\n" + quote + word + "\r\n"}) {
            inputs.push_back(input);
        }
    }
    for (const std::string& input : inputs) {
        for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{4096}, uint16_t{65535}}) {
            for (const JoinFill fill : AllFills) {
                BlockRunStats stats;
                const std::string out =
                    Refill(input, {.Width = 20, .Utf8 = true, .BufSize = bufSize, .Fill = fill}, &stats);
                // The arguments 20, 0, true and false stand for the width, indent, UTF-8 and
                // LF-only settings of the Refill call above, its defaults included. Change both
                // together.
                ASSERT_EQ(Difference(out, RefillModel(input, 20, 0, true, false, bufSize, fill)), "")
                    << input.size() << " bytes, buffer " << bufSize << ", fill " << static_cast<int>(fill);
                ASSERT_TRUE(stats.ContractMet);
                ASSERT_EQ(stats.BytesTaken, input.size());
            }
        }
    }
}

// The words of a text in order, whatever blanks and line ends stand between them.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\r' || c == '\n') {
            // The test for an empty word makes a run of blanks and line ends count as one gap, so
            // a different wrapping gives the same list.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // A last word with nothing behind it has not been stored by the loop.
    if (!word.empty()) words.push_back(word);
    return words;
}

// A paragraph whose text passes what the even fill gathers is filled in pieces: its words
// all go out in order, on lines within the length unless a word alone is wider, with no
// blank at either end; with no line length it is still one line.
TEST(RefillerTest, AParagraphPastTheGatherIsFilledInPieces) {
    std::mt19937 random(20270103);
    // Builds one paragraph without empty lines, broken near column 72, from words of one to
    // maxWord letters. A line end takes the place of the blank, so two words never have both
    // between them.
    auto wrapped = [&random](std::size_t bytes, int maxWord) {
        std::string text;
        std::size_t column = 0;
        while (text.size() < bytes) {
            const int letters = std::uniform_int_distribution<int>(1, maxWord)(random);
            if (column + static_cast<std::size_t>(letters) > 72) {
                text += "\r\n";
                column = 0;
            } else if (column > 0) {
                text += ' ';
                ++column;
            }
            // A word is one letter repeated, chosen by its length: 1 gives "b", 12 gives "m". A
            // word that was cut or run into the next therefore no longer looks like any the
            // generator writes.
            text.append(static_cast<std::size_t>(letters), static_cast<char>('a' + letters % 26));
            column += static_cast<std::size_t>(letters);
        }
        return text + "\r\n";
    };
    const std::string words = wrapped(200000, 12);
    // All of these are a single paragraph, which the check with no line length relies on. With
    // words of one letter, 150000 bytes hold about 74000 words, so that case presses on the number
    // of words where the first presses on the bytes.
    const struct {
        const char* Name;
        std::string Input;
    } cases[] = {
        {"words", words},
        {"more words than a gather holds", wrapped(150000, 1)},
        {"a word longer than the gather",
         words.substr(0, 30000) + " " + std::string(100000, 'u') + " " + words},
        {"blanks past the gather between two words", "a" + std::string(100000, ' ') + "b c\r\n"},
        {"a gather full at a blank behind the last word",
         [] {
             std::string text;
             // 32767 pairs make 65534 bytes, and the four blanks that follow bring no further
             // word. They must leave neither a blank at a line's end nor an empty line.
             for (int i = 0; i < 32767; ++i) text += "a ";
             return text + "    \r\n";
         }()},
    };
    for (const auto& c : cases) {
        for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{65535}}) {
            BlockRunStats stats;
            const std::string out = Refill(c.Input, {.Width = 60, .BufSize = bufSize, .Fill = Even}, &stats);
            ASSERT_TRUE(stats.ContractMet);
            ASSERT_EQ(WordsOf(out), WordsOf(c.Input)) << c.Name;
            for (std::size_t at = 0; at < out.size();) {
                const std::size_t end = out.find("\r\n", at);
                // Also keeps the loop sound: without a line end, the step to the next line would
                // start from npos.
                ASSERT_NE(end, std::string::npos);
                const std::string_view line(out.data() + at, end - at);
                // Has to come before the check of both ends, since front and back of an empty view
                // are undefined; the ASSERT leaves the test first.
                ASSERT_FALSE(line.empty()) << c.Name;
                // The inputs are plain ASCII, so bytes are columns, and 60 repeats the width given
                // to Refill. Only a line without a blank, that is a single word such as the 100000
                // letters u, may be longer.
                ASSERT_TRUE(line.size() <= 60 || line.find(' ') == std::string_view::npos)
                    << c.Name << ": " << line;
                ASSERT_TRUE(line.front() != ' ' && line.back() != ' ') << c.Name << ": " << line;
                at = end + 2;
            }
            const std::string unwrapped = Refill(c.Input, {.BufSize = bufSize, .Fill = JoinFill::Unwrap});
            // The first line end found is also the last two bytes, so the whole output is one
            // line.
            ASSERT_EQ(unwrapped.find("\r\n"), unwrapped.size() - 2) << c.Name;
            ASSERT_EQ(WordsOf(unwrapped), WordsOf(c.Input)) << c.Name;
        }
    }
}

TEST(RefillerTest, SetupRefillStartsAFreshRunWhateverTheLastOneLeft) {
    // One object serves a second run, as the program's static one does in a test process.
    auto filter = std::make_unique<Refiller>();
    filter->TextFormIsLfOnly = DosForm;
    filter->SetupRefill(20, 3, RunOptions{.Utf8 = true, .Fill = JoinFill::Greedy});
    // Chosen to leave much behind: a first paragraph already passed, a quote prefix, held text and
    // the first two bytes of a three-byte character. The output is of no interest here.
    RunInBlocks(*filter, "a\r\n\r\n> quoted text that is held\r\n> \xe6\xbc", MinBufSizeBytes);
    filter->SetupRefill(20, 0, RunOptions{.Fill = JoinFill::Greedy});
    // A prefix, held words or a half character carried over from the first run would show up
    // beside x, y and z.
    EXPECT_EQ(RunInBlocks(*filter, "x y\r\nz\r\n", MinBufSizeBytes), "x y z\r\n");
}

}  // namespace
