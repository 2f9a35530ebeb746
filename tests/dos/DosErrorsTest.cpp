#include "dos/DosErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenAtKey.h"
#include "TestMachine.h"
#include "common/Globals.h"

namespace {

class DosErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { FreshMachine({.Input = std::make_unique<ScreenAtKey>(Shots)}); }
    std::vector<std::string> Shots;
};

struct CodeCase {
    uint8_t Code;
    const char* Text;
};

TEST_F(DosErrorsTest, EveryCodeHasItsMessage) {
    const CodeCase cases[] = {
        {1, "Invalid function number"},   {2, "File not found"},
        {3, "Path not found"},            {4, "Too many open files"},
        {5, "Access denied"},             {6, "Invalid handle"},
        {7, "Control blocks destroyed"},  {8, "Insufficient memory"},
        {9, "Invalid memory block address"}, {10, "Invalid environment"},
        {11, "Invalid format"},           {12, "Invalid access code"},
        {13, "Invalid data"},             {14, "Disk label is crooked"},
        {15, "Invalid drive"},            {16, "Cannot remove directory"},
        {17, "Not same device"},          {18, "No matching files"},
        {100, "Read error"},              {101, "Write error (disk full?)"},
        {102, "File not assigned"},       {103, "File not open"},
        {104, "File not open for input"}, {105, "File not open for output"},
        {106, "Invalid numeric format"},  {152, "No disk in drive"},
        {0, "Unknown disk error"},        {19, "Unknown disk error"},
        {99, "Unknown disk error"},       {107, "Unknown disk error"},
        {151, "Unknown disk error"},      {153, "Unknown disk error"},
        {255, "Unknown disk error"},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(DosErrorText(c.Code), c.Text) << "code " << int{c.Code};
    }
}

TEST_F(DosErrorsTest, ReportShowsThePrefixedMessageInTheAlert) {
    for (const CodeCase& c : {CodeCase{101, "Write error (disk full?)"},
                              CodeCase{9, "Invalid memory block address"},
                              CodeCase{153, "Unknown disk error"}}) {
        Shots.clear();
        Status = 5;
        DosErrorReport(c.Code);
        ASSERT_EQ(Shots.size(), 1u) << "one key dismisses the alert";
        EXPECT_NE(Shots[0].find(std::string("DISK ERROR: ") + c.Text), std::string::npos)
            << Shots[0];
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
