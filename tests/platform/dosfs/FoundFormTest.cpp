// The text form a handle finds from the input: no CR in its first 65,535 bytes makes it
// LF-only text, and the output follows; any other input reads as it always did, byte for
// byte, whatever the block sizes, from a file or from the standard input, and whether the
// form is asked before the first read or found by it.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/dosfs/FoundForm.h"
#include "platform/services/FileLayer.h"

namespace {

// The DOS tests' machine told neither text form, so that the form is found from the input.
class RunFormTest : public DosFilesTest {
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

TEST_F(RunFormTest, NoCrInTheFirstBytesIsUnixText) {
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
TEST_F(RunFormTest, AGivenFormIsKept) {
    Root.Write("in.txt", "one\ntwo\n");
    TheMachine().Options.Form = TextForm::Dos;
    EXPECT_EQ(ReadInBlocks("IN.TXT", 100), "one\ntwo\n");
    Root.Write("in.txt", "one\r\ntwo\n");
    TheMachine().Options.Form = TextForm::Unix;
    EXPECT_EQ(ReadInBlocks("IN.TXT", 100), "one\r\ntwo\r\n");
}

TEST(FoundForm, NoCrIsLfOnly) {
    const auto looks = [](std::string_view text) { return FoundLfOnly(text.data(), text.size()); };
    EXPECT_TRUE(looks("a\n"));
    EXPECT_TRUE(looks("\n"));
    EXPECT_TRUE(looks(""));
    EXPECT_TRUE(looks("a"));
    EXPECT_FALSE(looks("a\r\n"));
    EXPECT_FALSE(looks("a\n\r"));
}

// The whole of a handle's reads in blocks of count bytes, with its form to be found, and
// asked before the first read when askFirst; the form it answers after the reads in lfText.
std::string ReadFinding(uint16_t handle, uint16_t count, bool askFirst, bool& lfText) {
    EXPECT_EQ(DosFindTextForm(handle), DosError::None);
    bool asked = false;
    if (askFirst) {
        EXPECT_EQ(DosLfTextOf(handle, asked), DosError::None);
    }
    std::string all;
    std::vector<char> buffer(count);
    uint16_t got = 0;
    do {
        EXPECT_EQ(DosRead(handle, buffer.data(), count, got), DosError::None);
        all.append(buffer.data(), got);
    } while (got == count);
    EXPECT_EQ(DosLfTextOf(handle, lfText), DosError::None);
    if (askFirst) {
        EXPECT_EQ(asked, lfText) << "the form is the handle's: asked early, it does not change";
    }
    return all;
}

// The standard input as the host gives it, here a file put under descriptor 0 for the
// test and the descriptor the test runs with put back after.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const std::string& hostPath)
        : Saved(::dup(STDIN_FILENO)), File(::open(hostPath.c_str(), O_RDONLY)) {
        ::dup2(File, STDIN_FILENO);
    }
    ~StandardInputFrom() {
        ::dup2(Saved, STDIN_FILENO);
        ::close(Saved);
        ::close(File);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int Saved;
    int File;
};

using FoundFormTest = DosFilesTest;

TEST_F(FoundFormTest, EveryHandleFindsItsFormOnceWhereverItIsAsked) {
    const std::string x65535(65535, 'x');
    struct Case {
        const char* Name;
        std::string Input;
        bool LfOnly;
        std::string Read;
    };
    const Case cases[] = {
        {"LF only", "one\ntwo\n", true, "one\r\ntwo\r\n"},
        {"CR LF", "one\r\ntwo\n", false, "one\r\ntwo\n"},
        {"empty", "", true, ""},
        {"a CR too late", "a\n" + x65535 + "\rb\n", true, "a\r\n" + x65535 + "\rb\r\n"},
        {"a CR at the window's end", "a\n" + x65535.substr(3) + "\rb\n", false,
         "a\n" + x65535.substr(3) + "\rb\n"},
    };
    for (const Case& c : cases) {
        Root.Write("in.txt", c.Input);
        for (const bool standard : {false, true}) {
            for (const bool askFirst : {false, true}) {
                for (const uint16_t count : {uint16_t{3}, uint16_t{4096}, uint16_t{65535}}) {
                    SCOPED_TRACE(std::string(c.Name) + (standard ? ", standard input" : ", a file") +
                                 (askFirst ? ", asked first" : "") + ", blocks of " + std::to_string(count));
                    Boot();
                    bool lfText = !c.LfOnly;
                    if (standard) {
                        const StandardInputFrom input(Root.Host("in.txt"));
                        EXPECT_TRUE(ReadFinding(DosHandle::StandardInput, count, askFirst, lfText) == c.Read);
                    } else {
                        uint16_t handle = 0;
                        ASSERT_EQ(DosOpen("IN.TXT", 0, handle), DosError::None);
                        EXPECT_TRUE(ReadFinding(handle, count, askFirst, lfText) == c.Read);
                        DosClose(handle);
                    }
                    EXPECT_EQ(lfText, c.LfOnly);
                }
            }
        }
    }
}

}  // namespace
