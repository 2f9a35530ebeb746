#include "engine/reflow/Reformatter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ReflowModel.h"

namespace {

using namespace std::string_literals;

// Visible blanks and line ends, so that a failing case shows where they went.
std::string Shown(const std::string& s) {
    std::string shown;
    for (const char c : s) {
        if (c == ' ') shown += "_";
        else if (c == '\r') shown += "<CR>";
        else if (c == '\n') shown += "<LF>\n";
        else shown += c;
    }
    return shown;
}

struct ReflowCase {
    const char* Name;
    std::string Input;
    uint16_t Indent;
    std::string Output;
};

// Line length 20 throughout. "A\r\n" in front makes the paragraph a later one.
const std::vector<ReflowCase>& ReflowCases() {
    static const std::vector<ReflowCase> cases = {
        {"first paragraph breaks after the last blank that fits",
         "The quick brown fox jumps over the lazy dog.\r\n", 3,
         "The quick brown fox \r\njumps over the lazy \r\ndog.\r\n"},
        {"later paragraph is indented", "A\r\nSecond paragraph is here.\r\n", 3,
         "A\r\n   Second paragraph \r\nis here.\r\n"},
        {"word without blanks is cut hard", "A\r\nabcdefghijklmnopqrstuvwxyz\r\n", 3,
         "A\r\n   abcdefghijklmnopq\r\nrstuvwxyz\r\n"},
        {"empty line between paragraphs is the indent alone", "A\r\n\r\nB\r\n", 3, "A\r\n   \r\n   B\r\n"},
        {"empty line at the very start is a bare line end", "\r\nB\r\n", 3, "\r\n   B\r\n"},
        {"leading blanks stay behind the indent", "A\r\n  Indented.\r\n", 3, "A\r\n     Indented.\r\n"},
        {"tab joins the words", "one\ttwo\r\n", 3, "onetwo\r\n"},
        {"LF without CR joins the words", "one\ntwo\r\n", 3, "onetwo\r\n"},
        {"19 letters and CR are one line", "abcdefghijklmnopqrs\r\n", 3, "abcdefghijklmnopqrs\r\n"},
        {"20th character a blank: written whole", "abcdefghijklmnopqrs next\r\n", 3,
         "abcdefghijklmnopqrs \r\nnext\r\n"},
        {"blanks are neither squeezed nor removed at a line start", "aaaa bbbb cccc dddd  eeee   f\r\n", 3,
         "aaaa bbbb cccc dddd \r\n eeee   f\r\n"},
        {"bytes from 128 up are dropped, DEL passes", "caf\xe9 \x7f \x80\xffok\r\n", 3, "caf \x7f ok\r\n"},
        {"NUL, form feed and the end-of-file mark are dropped",
         "a\0b\x0c"
         "c\x1a\r\n"s,
         3, "abc\r\n"},
        {"CR alone ends a paragraph", "one\rtwo\r", 3, "one\r\n   two\r\n"},
        {"indent 0: no blanks, empty line is a bare line end", "A\r\n\r\nB\r\n", 0, "A\r\n\r\nB\r\n"},
        {"indent 10", "A\r\nB\r\n", 10, "A\r\n          B\r\n"},
        {"last line without a line end gets one", "A\r\nlast words", 3, "A\r\n   last words\r\n"},
        {"indent after the last CR is not a line", "A\r\n", 3, "A\r\n"},
        {"full last line without a line end", "abcdefghijklmnopqrst", 3, "abcdefghijklmnopqrst\r\n"},
        {"full last line with a word behind its blank", "abcdefghijklmno qrstu", 3,
         "abcdefghijklmno \r\nqrstu\r\n"},
        {"only dropped bytes", "\n\t\x1a", 3, ""},
        {"empty input", "", 3, ""},
    };
    return cases;
}

TEST(ReformatterTest, ReflowCasesAtEveryBufferSize) {
    // The smallest workable buffer, a few in between and one far larger than the text:
    // block boundaries must not show in the output.
    for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{260}, uint16_t{333}, uint16_t{8192}}) {
        for (const ReflowCase& c : ReflowCases()) {
            SCOPED_TRACE(::testing::Message() << c.Name << ", buffer " << bufSize);
            BlockRunStats stats;
            const std::string out = ReflowInBlocks(c.Input, 20, c.Indent, bufSize, &stats);
            EXPECT_EQ(Shown(out), Shown(c.Output));
            EXPECT_EQ(stats.BytesTaken, c.Input.size());
            // The model agrees with every case, so the random comparison stands on it.
            EXPECT_EQ(Shown(ReflowModel(c.Input, 20, c.Indent)), Shown(c.Output));
        }
    }
}

// ProcessBlock on its own, with the fields set as the streaming loop leaves them.
class ProcessBlockTest : public ::testing::Test {
protected:
    void Feed(const std::string& block) {
        std::fill(In.begin(), In.end(), uint8_t{0});
        std::copy(block.begin(), block.end(), In.begin());
        Filter.InBuf = In.data();
        Filter.OutBuf = Out.data();
        Filter.BufSize = static_cast<uint16_t>(In.size());
        Filter.BytesRead = static_cast<uint16_t>(block.size());
        Filter.InPos = 0;
        Filter.OutCount = 0;
        Filter.ProcessBlock();
    }
    std::string Produced() const { return {reinterpret_cast<const char*>(Out.data()), Filter.OutCount}; }
    Reformatter Filter;
    std::vector<uint8_t> In = std::vector<uint8_t>(40);
    std::vector<uint8_t> Out = std::vector<uint8_t>(40);
};

TEST_F(ProcessBlockTest, FullLineCompletedByTheBlocksLastByteIsWrittenFirstNextCall) {
    Filter.SetupReflow(20, 0);
    Feed("0123456789012345678\rabcdefghijklmnopqrst");
    EXPECT_EQ(Produced(), "0123456789012345678\r\n");
    EXPECT_EQ(Filter.InPos, 40);
    EXPECT_TRUE(Filter.LineReady);
    Feed("xyz\r");
    EXPECT_EQ(Produced(), "abcdefghijklmnopqrst\r\nxyz\r\n");
}

TEST_F(ProcessBlockTest, ParagraphEndAsTheBlocksLastByteStaysReadyForTheNextCall) {
    Filter.SetupReflow(20, 3);
    Feed("0123456789012345678\r\n\n\nabcdefghijklmnop\r");
    ASSERT_EQ(Filter.InPos, 40);
    EXPECT_EQ(Produced(), "0123456789012345678\r\n");
    Feed("next\r");
    // The ready line keeps its own CR LF, and the indent begins the next paragraph.
    EXPECT_EQ(Produced(), "   abcdefghijklmnop\r\n   next\r\n");
}

TEST_F(ProcessBlockTest, StopsWhenTheOutputHasNoRoomAndKeepsTheRestUntaken) {
    // Every two input bytes give 13 output bytes: the output fills long before the input.
    Filter.SetupReflow(12, 10);
    Feed("a\rb\rc\rd\re\rf\r");
    EXPECT_EQ(Produced(), "a\r\n          b\r\n          c\r\n");
    EXPECT_LE(Filter.OutCount, 40);
    EXPECT_EQ(Filter.InPos, 8) << "d was taken and waits as the ready line";
    EXPECT_TRUE(Filter.LineReady);
    Feed("e\rf\r");
    EXPECT_EQ(Produced(), "          d\r\n          e\r\n");
}

TEST_F(ProcessBlockTest, DropSetIsTheOneTestOfWhatPasses) {
    // A set that also drops a printable byte must be honoured, long runs of text included.
    Filter.SetupReflow(30, 0);
    Filter.DropSet.set('x');
    Feed("axbxcxdxexfxgxhxixjxkxlxmxnxoxpxqxrxsx\r");
    EXPECT_EQ(Produced(), "abcdefghijklmnopqrs\r\n");
}

TEST_F(ProcessBlockTest, SetupReflowStartsAFreshRunWhateverTheLastOneLeft) {
    struct Run {
        int16_t Length;
        uint16_t Indent;
        std::string Input;
    };
    struct Case {
        const char* LastLeft;
        Run Last;
        Run Next;
        std::string Output;  // of the next run alone, its pending text flushed
    };
    const Case cases[] = {
        {"a whole line ready and more pending",
         {20, 0, "0123456789012345678\rabcdefghijklmnopqrst"},
         {20, 2, "one\rtwo\r"},
         "one\r\n  two\r\n"},
        {"a paragraph's last line ready",
         {20, 3, "0123456789012345678\r\n\n\nabcdefghijklmnop\r"},
         {20, 0, "abcdefghijklmnopqrstuvwxyz\r"},
         "abcdefghijklmnopqrst\r\nuvwxyz\r\n"},
        {"a second line with the indent in front", {12, 3, "abc\rde"}, {12, 0, "xyz\rq\r"}, "xyz\r\nq\r\n"},
        // A word longer than the new line is cut at the line's end, not at that blank.
        {"a blank to break at",
         {20, 0, "abc def"},
         {20, 0, "abcdefghijklmnopqrstuvwxyz\r"},
         "abcdefghijklmnopqrst\r\nuvwxyz\r\n"},
        // Text no longer than the indent is still text of the new run, not a lone indent.
        {"the indent of a paragraph begun", {12, 3, "abc\r"}, {12, 3, "ab"}, "ab\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "the last run left " << c.LastLeft);
        Filter.SetupReflow(c.Last.Length, c.Last.Indent);
        Feed(c.Last.Input);
        Filter.SetupReflow(c.Next.Length, c.Next.Indent);
        Feed(c.Next.Input);
        EXPECT_FALSE(Filter.FlushPending());
        EXPECT_EQ(Shown(Produced()), Shown(c.Output));
    }
}

TEST(ReformatterTest, OnlyCrAndThePrintableBytesPass) {
    std::string input;
    for (int c = 0; c < 256; ++c) {
        if (c != '\r') input.push_back(static_cast<char>(c));
    }
    input += '\r';
    std::string printable;
    for (int c = ' '; c <= 127; ++c) printable.push_back(static_cast<char>(c));
    EXPECT_EQ(Shown(ReflowInBlocks(input, MaxWrapLength, 0, 8192)), Shown(printable + "\r\n"));
}

TEST(ReformatterTest, MatchesTheWholeStreamModelOnRandomText) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        const std::string input =
            RandomText(random, std::uniform_int_distribution<std::size_t>(0, 6000)(random));
        const int16_t wrap = RandomWrap(random);
        const auto indent = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 10)(random));
        const auto bufSize = static_cast<uint16_t>(
            round % 10 == 0 ? input.size() + 300
                            : std::uniform_int_distribution<int>(MinBufSizeBytes, 1500)(random));
        BlockRunStats stats;
        const std::string out = ReflowInBlocks(input, wrap, indent, bufSize, &stats);
        const std::string expected = ReflowModel(input, static_cast<std::size_t>(wrap), indent);
        ASSERT_EQ(Difference(out, expected), "") << "round " << round << ", line length " << wrap
                                                 << ", indent " << indent << ", buffer " << bufSize;
        ASSERT_EQ(stats.BytesTaken, input.size()) << "round " << round;
        ASSERT_TRUE(stats.ContractMet) << "round " << round;
    }
}

TEST(ReformatterTest, LongestLinesFitThePendingLine) {
    // At line length 255 a paragraph's last line is 254 characters, CR and LF: the whole
    // 256 bytes of the pending line, across a block boundary at the smallest buffer.
    const std::string words = std::string(200, 'w') + " " + std::string(53, 'x');
    const std::string input = words + "\r\n" + std::string(300, 'y') + "\r\n";
    for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{300}, uint16_t{1000}}) {
        EXPECT_EQ(Difference(ReflowInBlocks(input, 255, 10, bufSize), ReflowModel(input, 255, 10)), "")
            << bufSize;
    }
}

}  // namespace
