// The text form found from the input: no CR in its first 65,535 bytes makes it LF-only
// text, and the output follows; any other input reads as it always did, byte for
// byte, whatever the block sizes.

#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/services/FileLayer.h"
#include "platform/services/FoundText.h"

namespace {

// The DOS tests' machine told neither text form, so that the form is found from the input.
class FoundTextTest : public DosFilesTest {
protected:
    void SetUp() override {
        DosFilesTest::SetUp();
        TheMachine().Options.Form = TextForm::Found;
    }

    // The whole file read in blocks of count bytes; only the last block may be short.
    std::string ReadInBlocks(const std::string& name, uint16_t count) {
        FileVar in;
        AssignFile(in, name);
        ResetFile(in);
        EXPECT_EQ(IoResult(), 0);
        std::string all;
        std::vector<char> buffer(count);
        uint16_t got = 0;
        do {
            BlockReadFile(in, buffer.data(), count, got);
            EXPECT_EQ(IoResult(), 0);
            all.append(buffer.data(), got);
        } while (got == count);
        CloseFile(in);
        return all;
    }

    std::string WriteThrough(const std::string& dos) {
        FileVar out;
        AssignFile(out, "OUT.TXT");
        RewriteFile(out);
        BlockWriteFile(out, dos.data(), static_cast<uint16_t>(dos.size()));
        CloseFile(out);
        EXPECT_EQ(IoResult(), 0);
        return Root.Read("out.txt").value_or("");
    }
};

TEST_F(FoundTextTest, NoCrInTheFirstBytesIsUnixText) {
    const std::string x65535(65535, 'x');
    struct Case {
        const char* Name;
        std::string Input;
        TextForm Found;
        std::string Read;  // what the program is handed
    };
    const Case cases[] = {
        {"LF only", "one\ntwo\n", TextForm::Unix, "one\r\ntwo\r\n"},
        {"CR LF", "one\r\ntwo\r\n", TextForm::Dos, "one\r\ntwo\r\n"},
        {"an LF with a CR", "one\ntwo\r", TextForm::Dos, "one\ntwo\r"},
        // A single line with no line end, as a commit message typed on one line, is no DOS
        // text: what the run writes ends its lines with LF alone.
        {"no line end", "one two", TextForm::Unix, "one two"},
        {"empty", "", TextForm::Unix, ""},
        // Only the first 65,535 bytes count.
        {"the first LF late", x65535 + "\none\n", TextForm::Unix, x65535 + "\r\none\r\n"},
        {"a CR too late", "a\n" + x65535 + "\r\nb\n", TextForm::Unix, "a\r\n" + x65535 + "\r\nb\r\n"},
        {"a CR just in time", x65535.substr(1) + "\r\nb\n", TextForm::Dos, x65535.substr(1) + "\r\nb\n"},
    };
    for (const Case& c : cases) {
        for (const uint16_t count : {uint16_t{1}, uint16_t{7}, uint16_t{4096}, uint16_t{65535}}) {
            SCOPED_TRACE(std::string(c.Name) + ", blocks of " + std::to_string(count));
            Boot();
            TheMachine().Options.Form = TextForm::Found;
            Root.Write("in.txt", c.Input);
            EXPECT_TRUE(ReadInBlocks("IN.TXT", count) == c.Read);
            EXPECT_EQ(TheMachine().FoundForm, c.Found);
            // The output takes the input's form.
            EXPECT_EQ(WriteThrough("a\r\nb\r\n"), c.Found == TextForm::Unix ? "a\nb\n" : "a\r\nb\r\n");
        }
    }
}

// A form given by the host is never second-guessed.
TEST_F(FoundTextTest, AGivenFormIsKept) {
    Root.Write("in.txt", "one\ntwo\n");
    TheMachine().Options.Form = TextForm::Dos;
    EXPECT_EQ(ReadInBlocks("IN.TXT", 100), "one\ntwo\n");
    Root.Write("in.txt", "one\r\ntwo\n");
    TheMachine().Options.Form = TextForm::Unix;
    EXPECT_EQ(ReadInBlocks("IN.TXT", 100), "one\r\ntwo\r\n");
}

TEST(FoundText, LooksLikeUnixText) {
    const auto looks = [](std::string_view text) {
        return LooksLikeUnixText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    EXPECT_TRUE(looks("a\n"));
    EXPECT_TRUE(looks("\n"));
    EXPECT_TRUE(looks(""));
    EXPECT_TRUE(looks("a"));
    EXPECT_FALSE(looks("a\r\n"));
    EXPECT_FALSE(looks("a\n\r"));
}

}  // namespace
