#include "dos/DosErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ScreenAtKey.h"
#include "TestMachine.h"
#include "common/Globals.h"
#include "common/PString.h"

namespace {

// A fresh machine that keeps the screen in Shots at each key it waits for, and answers Enter.
class DosErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { FreshMachine({.Input = std::make_unique<ScreenAtKey>(Shots)}); }
    std::vector<std::string> Shots;
};

struct CodeCase {
    uint8_t Code;
    const char* Text;
};

TEST_F(DosErrorsTest, KnownCodesHaveMessagesOfTheirOwnAndTheRestOneText) {
    // DOS's codes 1 to 18, the file layer's 100 to 106, and 152 for a drive without a disk.
    std::set<std::string_view> texts;
    for (int code = 0; code < 256; ++code) {
        const bool known = (code >= 1 && code <= 18) || (code >= 100 && code <= 106) || code == 152;
        const std::string_view text = DosErrorText(static_cast<uint8_t>(code));
        if (!known) {
            EXPECT_EQ(text, "Unknown disk error") << "code " << code;
            continue;
        }
        EXPECT_NE(text, "Unknown disk error") << "code " << code;
        EXPECT_TRUE(texts.insert(text).second) << "code " << code << " shares \"" << text << '"';
        // The report holds a message in 40 characters; a longer one would reach the user cut.
        EXPECT_LE(text.size(), std::size_t{DosTextStr::MaxLength}) << "code " << code;
    }
}

TEST_F(DosErrorsTest, ReportShowsThePrefixedMessageInTheAlert) {
    for (const CodeCase& c :
         {CodeCase{101, "Write error (disk full?)"}, CodeCase{9, "Invalid memory block address"},
          CodeCase{153, "Unknown disk error"}}) {
        Shots.clear();
        Status = 5;
        DosErrorReport(c.Code);
        ASSERT_EQ(Shots.size(), 1u) << "one key dismisses the alert";
        EXPECT_NE(Shots[0].find(std::string("DISK ERROR: ") + c.Text), std::string::npos) << Shots[0];
        EXPECT_EQ(Status, 0) << "as the alert box leaves it";
    }
}

TEST_F(DosErrorsTest, IoCheckReportsOnceAndClearsTheResult) {
    TheMachine().IoResultCode = 2;
    IoCheck();
    EXPECT_EQ(Status, StatusFileError);
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_NE(Shots[0].find("DISK ERROR: File not found"), std::string::npos);

    // The result was taken: a second check finds nothing to report.
    IoCheck();
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(Shots.size(), 1u);
}

TEST_F(DosErrorsTest, IoCheckAfterSuccessClearsAnEarlierStatus) {
    Status = 99;
    IoCheck();
    EXPECT_EQ(Status, 0);
    EXPECT_TRUE(Shots.empty());
}

TEST_F(DosErrorsTest, OnlyTheLowByteOfTheResultIsTheCode) {
    TheMachine().IoResultCode = 0x0165;  // low byte 101
    IoCheck();
    EXPECT_EQ(Status, StatusFileError);
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_NE(Shots[0].find("DISK ERROR: Write error (disk full?)"), std::string::npos);
}

}  // namespace
