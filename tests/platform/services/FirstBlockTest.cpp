// The input's first block read ahead of the run, for the preview: the bytes the run's first
// read gives, in the form told or found as the run finds it, and the run's own reads and the
// form it is yet to find left as they were.

#include "platform/services/FirstBlock.h"

#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/services/FileLayer.h"

namespace {

using FirstBlockTest = DosFilesTest;

constexpr uint16_t MaxCount = 65535;

TEST_F(FirstBlockTest, IsTheRunsFirstReadAndLeavesTheRunsReadsAlone) {
    const std::string x65535(65535, 'x');
    struct Case {
        const char* Name;
        TextForm Told;
        std::string Input;
        std::string Block;
        bool LfOnly;
        bool WholeInput;
    };
    const std::vector<Case> cases{
        {"DOS text", TextForm::Dos, "one\ntwo\r\n", "one\ntwo\r\n", false, true},
        {"LF-only text told", TextForm::Unix, "one\ntwo\n", "one\r\ntwo\r\n", true, true},
        {"LF-only text found", TextForm::Found, "one\ntwo\n\xC3\xA9", "one\r\ntwo\r\n\xC3\xA9", true, true},
        {"a CR found", TextForm::Found, "one\ntwo\r\n", "one\ntwo\r\n", false, true},
        // No CR in the first block: LF-only text, a text with no line end too.
        {"empty", TextForm::Found, "", "", true, true},
        {"exactly a block", TextForm::Found, x65535, x65535, true, true},
        {"exactly a block told DOS text", TextForm::Dos, x65535, x65535, false, true},
        {"one byte past a block", TextForm::Found, x65535 + "\r", x65535, true, false},
        {"longer than a block", TextForm::Found, x65535 + "\r\nmore", x65535, true, false},
        {"longer than a block with a CR in it", TextForm::Found, "a\r" + x65535, "a\r" + x65535.substr(2),
         false, false},
        {"converted past a block", TextForm::Found, "a\n" + x65535, "a\r\n" + x65535.substr(3), true, false},
        {"converted to exactly a block", TextForm::Unix, "a\n" + x65535.substr(3), "a\r\n" + x65535.substr(3),
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Boot();
        TheMachine().Options.Form = c.Told;
        Root.Write("in.txt", c.Input);
        // The run has its input open at the settings window, not yet read.
        FileVar in;
        AssignFile(in, "IN.TXT");
        ResetFile(in);
        ASSERT_EQ(IoResult(), 0);

        std::vector<uint8_t> block(MaxCount);
        const FirstBlock read = ReadFirstBlock("IN.TXT", block.data(), MaxCount);
        EXPECT_FALSE(read.Failed);
        EXPECT_EQ(std::string(block.begin(), block.begin() + read.Bytes), c.Block);
        EXPECT_EQ(read.LfOnly, c.LfOnly);
        EXPECT_EQ(read.WholeInput, c.WholeInput);
        EXPECT_EQ(TheMachine().FoundForm, TextForm::Found) << "the run finds the form itself";

        // The run's own first read gives the same block, and finds the same form.
        std::vector<uint8_t> first(MaxCount);
        uint16_t got = 0;
        BlockReadFile(in, first.data(), MaxCount, got);
        EXPECT_EQ(IoResult(), 0);
        EXPECT_EQ(std::string(first.begin(), first.begin() + got), c.Block);
        EXPECT_EQ(LfOnlyText(), c.LfOnly);
        CloseFile(in);
        EXPECT_EQ(IoResult(), 0);
    }
}

TEST_F(FirstBlockTest, AFileThatCannotBeReadGivesNothing) {
    std::vector<uint8_t> block(16);
    const FirstBlock read = ReadFirstBlock("NONE.TXT", block.data(), 16);
    EXPECT_TRUE(read.Failed);
    EXPECT_EQ(read.Bytes, 0);
    EXPECT_FALSE(read.WholeInput);
}

}  // namespace
