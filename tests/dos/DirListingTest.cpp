/*
 * Fills the global directory list by hand, has ListDirectory write a page of it into a console
 * window and reads the screen back to check columns, paging, cursor and the messages for an empty
 * list. Two table tests cover the helpers that turn a packed time and an attribute byte into text.
 * DirCount and SearchError are shared globals that decide what a page shows, so the fixture resets
 * both before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestMachine.h"
#include "dos/DirListing.h"
#include "dos/DirScan.h"
#include "screen/ConsoleText.h"

namespace {

// The year keeps two digits and the seconds are dropped, so 2107 at 23:59:58 reads "12/31/07
// 23:59". That year is 127 after 1980, the largest the seven year bits hold.
TEST(DateTimeText, ShowsMonthDayYearHourMinute) {
    struct Case {
        int32_t Time;
        const char* Text;
    };
    const Case cases[] = {
        {PackDateTime(1994, 3, 7, 14, 5, 30), "03/07/94  14:05"},
        {PackDateTime(2000, 1, 1, 9, 3), "01/01/00  09:03"},
        {PackDateTime(1980, 1, 1, 0, 0), "01/01/80  00:00"},
        {PackDateTime(2107, 12, 31, 23, 59, 58), "12/31/07  23:59"},
        {PackDateTime(2043, 10, 20, 10, 10), "10/20/43  10:10"},  // sign bit set: still a date
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(DateTimeText(c.Time).View()), c.Text);
    }
}

// The order of the tests is directory 0x10, system 0x04, hidden 0x02, read-only 0x01. So 0x06
// gives 's' although the hidden bit is set too, and 0x03 gives 'h'. The archive bit 0x20 and the
// volume bit 0x08 have no letter.
TEST(AttrLetter, TakesTheFirstBitThatApplies) {
    struct Case {
        uint8_t Attr;
        char Letter;
    };
    const Case cases[] = {{0x11, '\\'}, {0x10, '\\'}, {0x06, 's'}, {0x04, 's'}, {0x02, 'h'},
                          {0x03, 'h'},  {0x21, 'r'},  {0x20, ' '}, {0x00, ' '}, {0x08, ' '}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "attr " << int(c.Attr));
        EXPECT_EQ(AttrLetter(c.Attr), c.Letter);
    }
}

// The list window's inside, as the picker shows it: columns 29..72, rows 6..18; the list
// empty and no search error until a test adds entries or sets one.
class ListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMachine();
        SetConsoleWindow(29, 6, 72, 18);
        DirCount = 0;
        SearchError = 0;
    }
    void TearDown() override { SetConsoleWindow(1, 1, 80, 25); }

    static void Add(std::string_view name, int32_t size, uint8_t attr = 0x20,
                    int32_t time = PackDateTime(1994, 3, 7, 14, 5, 30)) {
        // The count goes up before it is used as the index, so the first entry lands in slot 1 and
        // slot 0 stays unused. Callers must stay within the list's capacity.
        DirEntry& entry = DirList[static_cast<std::size_t>(++DirCount)];
        entry.Name = name;
        entry.Size = size;
        entry.Attr = attr;
        entry.Time = time;
    }
    // Text of one inside row, as written from the window's first column.
    static std::string Row(int row, int width = 44) { return ScreenText(5 + row, 29, 28 + width); }
};

TEST_F(ListingTest, LaysOutNameDateAndSizeColumns) {
    Add("ABCDEFGH.TXT", 1234567);
    Add("A", 12345678);
    Add("SUBDIR", 0, 0x10);
    Add("EMPTY.TXT", 0, 0x21);
    Add("SIX.TXT", 123456);
    ListDirectory(1, 13, 4);
    // The name is padded to 16 columns, the date and time take 15, a blank and the right-aligned
    // size 8, and the letter in brackets 3: 42 in all. A size of eight digits is not cut but
    // pushes the bracket one column right, hence 43 for the second row.
    EXPECT_EQ(Row(1, 42), "ABCDEFGH.TXT    03/07/94  14:05 1234567( )");
    EXPECT_EQ(Row(2, 43), "A               03/07/94  14:05 12345678( )");
    EXPECT_EQ(Row(3, 42), "SUBDIR          03/07/94  14:05   <DIR>(\\)");
    EXPECT_EQ(Row(4, 42), "EMPTY.TXT       03/07/94  14:05       0(r)");
    EXPECT_EQ(Row(5, 42), "SIX.TXT         03/07/94  14:05  123456( )");
}

TEST_F(ListingTest, LevelsAddFieldsFromTheName) {
    Add("NOTES.TXT", 42);
    const struct {
        uint8_t Level;
        const char* Text;
    } cases[] = {
        {1, "NOTES.TXT"},
        {2, "NOTES.TXT       03/07/94  14:05"},
        {3, "NOTES.TXT       03/07/94  14:05      42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << int(c.Level));
        ListDirectory(1, 13, c.Level);
        const std::string text = c.Text;
        // The whole row is compared, blanks included, so a field that belongs to a higher level
        // would show up here.
        EXPECT_EQ(Row(1), text + std::string(44 - text.size(), ' '));
    }
}

TEST_F(ListingTest, FullPageEndsWithoutLineEndShortPageWithOne) {
    for (int i = 1; i <= 20; ++i) Add("F" + std::to_string(i), i);
    ListDirectory(1, 13, 1);
    EXPECT_EQ(Row(1, 2), "F1");
    EXPECT_EQ(Row(13, 3), "F13");
    // No line end after the 13th row: the window did not scroll and the cursor stays on it.
    EXPECT_EQ(WhereY(), 13);
    EXPECT_EQ(WhereX(), 4);

    // Entries 14 to 20 fill seven rows, and the line end after the last puts the cursor at the
    // start of row 8. That row held F8 on the page before, so its blanks show that the window is
    // cleared first.
    ListDirectory(14, 13, 1);
    EXPECT_EQ(Row(1, 3), "F14");
    EXPECT_EQ(Row(7, 3), "F20");
    EXPECT_EQ(Row(8), std::string(44, ' '));
    EXPECT_EQ(WhereY(), 8);
    EXPECT_EQ(WhereX(), 1);

    ListDirectory(0, 13, 1);  // 0 counts as 1
    EXPECT_EQ(Row(1, 2), "F1");

    ListDirectory(27, 13, 1);  // past the end: an empty page, no message
    for (int row = 1; row <= 13; ++row) EXPECT_EQ(Row(row), std::string(44, ' '));
}

// DOS reports 2 for a file not found and 18 for no more files; both mean that nothing matched and
// share a text, while 3 blames the path.
TEST_F(ListingTest, EmptyListSaysWhy) {
    const struct {
        uint16_t Error;
        const char* Text;
    } cases[] = {
        {3, "*** Path not found ***"}, {2, "*** File not found ***"}, {18, "*** File not found ***"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        SearchError = c.Error;
        ListDirectory(1, 13, 3);
        EXPECT_EQ(Row(1, 22), c.Text);
        EXPECT_EQ(WhereY(), 2);
    }
}

}  // namespace
