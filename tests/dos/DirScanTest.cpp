/*
 * Checks the three steps behind a directory listing: turning a typed path into a search pattern,
 * scanning it into the list, and sorting that list by name, date or size. NormalizePath leaves its
 * result in the global ListPath, which ScanDirectory then reads to fill DirList, DirCount and
 * SearchError, so the two are called in that order. SortDirList likewise depends on the key last
 * given to SetSortKey. Lists are numbered from 1. The sort tests mostly build lists of their own,
 * while the directory tests run on a temporary folder that stands for drive C:.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "LocalTime.h"
#include "ScratchDir.h"
#include "TestMachine.h"
#include "common/AsciiCase.h"
#include "dos/DirScan.h"

namespace {

// The defaults describe a plain file with the archive bit set. Entries that leave out time or size
// get equal keys there.
DirEntry Entry(std::string_view name, int32_t time = 0, int32_t size = 0, uint8_t attr = 0x20) {
    DirEntry entry;
    entry.Name = name;
    entry.Time = time;
    entry.Size = size;
    entry.Attr = attr;
    return entry;
}

// Sorts the entries as the picker does, through a list numbered from 1.
std::vector<std::string> SortedNames(char key, const std::vector<DirEntry>& entries) {
    SetSortKey(key);
    // Seven entries make a list of eight, sorted from 1 to 7 with both bounds included; slot 0 is
    // only there to keep the numbering.
    std::vector<DirEntry> list(entries.size() + 1);
    std::copy(entries.begin(), entries.end(), list.begin() + 1);
    SortDirList(list.data(), 1, static_cast<int16_t>(entries.size()));
    std::vector<std::string> names;
    for (std::size_t i = 1; i < list.size(); ++i) names.emplace_back(list[i].Name.View());
    return names;
}

using Names = std::vector<std::string>;

struct SortCase {
    const char* Name;
    char Key;
    std::vector<DirEntry> Entries;
    Names Sorted;
};

TEST(SortDirList, OrdersByTheKeyAndEqualSizesAndDatesByName) {
    // The high word is the DOS date and the low word the time of day. 0x1C67 splits into year 14
    // (1980 + 14), month 3 and day 7, so one more day adds 0x10000. In the cases below, 0x1000 is
    // 02:00 and 0x7000 is 14:00.
    const int32_t aDay = 0x1C670000;      // 1994-03-07
    const int32_t dayAfter = 0x1C680000;  // 1994-03-08
    // Folders get no special place. SUBDIR sorts among the files by name, and DIR leads by size
    // only because its size is 0 and its name comes before EMPTY. The underscore's code lies above
    // the capital letters, which puts _X last.
    const SortCase cases[] = {
        {"by name: bytes compared, shorter first",
         'N',
         {Entry("AB.TXT"), Entry("B"), Entry("A.TXT"), Entry("A"), Entry("_X"), Entry("1.TXT"),
          Entry("SUBDIR", 0, 0, 0x10)},
         {"1.TXT", "A", "A.TXT", "AB.TXT", "B", "SUBDIR", "_X"}},
        // Sizes in another order than the dates, so a sort by size cannot pass. 0xF0000000
        // is a date of 2100: bit 31 set, and still the newest.
        {"by date: oldest first, then the time of day",
         'D',
         {Entry("LATE", aDay | 0x7000, 10), Entry("NEXTDAY", dayAfter, 30), Entry("EARLY", aDay | 0x1000, 50),
          Entry("NEWEST", static_cast<int32_t>(0xF0000000u), 40), Entry("OLDEST", 0x00210000, 20)},
         {"OLDEST", "EARLY", "LATE", "NEXTDAY", "NEWEST"}},
        // Equal keys follow their names, whatever order the folder and the exchanges of the
        // sort would leave them in.
        {"by size: folders and empty files first",
         'S',
         {Entry("BIG", 0, 9000), Entry("EMPTY", 0, 0), Entry("SMALL", 0, 10), Entry("DIR", 0, 0, 0x10)},
         {"DIR", "EMPTY", "SMALL", "BIG"}},
        {"equal sizes",
         'S',
         {Entry("A", 0, 7), Entry("B", 0, 3), Entry("C", 0, 7), Entry("D", 0, 7), Entry("E", 0, 3),
          Entry("F", 0, 7)},
         {"B", "E", "A", "C", "D", "F"}},
        {"six of one size, listed in reverse",
         'S',
         {Entry("F6", 0, 5), Entry("F5", 0, 5), Entry("F4", 0, 5), Entry("F3", 0, 5), Entry("F2", 0, 5),
          Entry("F1", 0, 5)},
         {"F1", "F2", "F3", "F4", "F5", "F6"}},
        {"equal dates",
         'D',
         {Entry("P", dayAfter), Entry("Q", aDay), Entry("R", dayAfter), Entry("S", dayAfter),
          Entry("T", aDay)},
         {"Q", "T", "P", "R", "S"}},
    };
    for (const SortCase& c : cases) EXPECT_EQ(SortedNames(c.Key, c.Entries), c.Sorted) << c.Name;
}

TEST(SortDirList, EmptyAndSingleRangesAreLeftAlone) {
    std::array<DirEntry, 3> list{Entry("Z"), Entry("B"), Entry("A")};
    SetSortKey('N');
    // An empty range is passed as a last index below the first, 1 to 0, and a single entry as 2 to
    // 2. The list is out of order on purpose, so that any exchange would show.
    SortDirList(list.data(), 1, 0);
    SortDirList(list.data(), 2, 2);
    EXPECT_EQ(list[1].Name.View(), "B");
    EXPECT_EQ(list[2].Name.View(), "A");
    EXPECT_EQ(list[0].Name.View(), "Z");  // index 0 is never touched
}

TEST(SortDirList, OrdersEveryKeyOnAFullList) {
    std::mt19937 random(7);
    std::vector<DirEntry> entries;
    for (int i = 0; i < DirListCapacity; ++i) {
        std::string name;
        // The bound is drawn again on each pass, so short names are more frequent. A name still
        // has at least one letter and at most eight.
        for (int c = 0; c < 1 + static_cast<int>(random() % 8); ++c) {
            name.push_back(static_cast<char>('A' + random() % 4));
        }
        // Few distinct keys, so that equal entries meet the pivot often.
        entries.push_back(
            Entry(name, static_cast<int32_t>(random() % 50) - 25, static_cast<int32_t>(random() % 30)));
    }
    // Each key sorts a new copy of the unsorted entries, so no run profits from the order the last
    // one left.
    for (char key : {'N', 'D', 'S'}) {
        SetSortKey(key);
        std::vector<DirEntry> list(entries.size() + 1);
        std::copy(entries.begin(), entries.end(), list.begin() + 1);
        SortDirList(list.data(), 1, DirListCapacity);
        for (std::size_t i = 2; i < list.size(); ++i) {
            const DirEntry& a = list[i - 1];
            const DirEntry& b = list[i];
            // Sorting by name has no further key to fall back on, so its pairs go straight to the
            // name comparison. Equal names may stand in either order, which is why the check is
            // "not less" instead of "greater".
            const bool sameKey = key == 'N' ? true : key == 'D' ? a.Time == b.Time : a.Size == b.Size;
            // Times are compared unsigned because a stamp with bit 31 set is a late date. A time
            // of -1 is 0xFFFFFFFF here and has to come last, where a signed comparison would put
            // it before 0.
            const bool inOrder = sameKey      ? !(b.Name.View() < a.Name.View())
                                 : key == 'D' ? static_cast<uint32_t>(a.Time) < static_cast<uint32_t>(b.Time)
                                              : a.Size < b.Size;
            ASSERT_TRUE(inOrder) << "key " << key << " at " << i;
        }
    }
    // The loop leaves the key at 'S', so the 'N' below can only come from this call.
    InitDirSort();
    EXPECT_EQ(SortKey, 'N');
}

// Drive C: over a temporary folder: TEXT\ with a few files, DEEP\ER\.
class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Root.Write("TEXT/ONE.TXT", "x");
        Root.Write("TEXT/TWO.TXT", "x");
        Root.Write("TEXT/NOTES.DOC", "x");
        Root.MakeDir("TEXT/INNER");
        Root.MakeDir("DEEP/ER");
        Start("");
    }
    // Starts a new machine over the same folder. An empty argument names no current directory, and
    // the cases below then resolve against the root of C:.
    void Start(const std::string& currentDir) {
        FreshMachine(
            {.HostRoot = Root.Path(), .HostCurrentDir = currentDir.empty() ? "" : Root.Host(currentDir)});
    }
    // A set, because the tests do not rely on the order in which a scan finds entries. Duplicates
    // would collapse in it, which the capacity test uses to tell distinct names from repeated
    // ones.
    static std::set<std::string> ScannedNames() {
        std::set<std::string> names;
        for (int i = 1; i <= DirCount; ++i) names.emplace(DirList[static_cast<std::size_t>(i)].Name.View());
        return names;
    }

    ScratchDir Root;
};

TEST_F(DirectoryTest, NormalizePathMakesASearchPattern) {
    struct Case {
        const char* CurrentDir;
        const char* Path;
        const char* Expected;
    };
    const Case cases[] = {
        {"", "text", "C:\\TEXT\\*.*"},             // a directory without a backslash
        {"", "c:\\text\\", "C:\\TEXT\\*.*"},       // ... and with one
        {"", "c:/text/*.txt", "C:\\TEXT\\*.TXT"},  // a pattern stays a pattern
        {"TEXT", "*.*", "C:\\TEXT\\*.*"},
        {"TEXT", ".", "C:\\TEXT\\*.*"},
        {"DEEP/ER", "..", "C:\\DEEP\\*.*"},
        {"DEEP/ER", "", "C:\\DEEP\\ER\\*.*"},  // an empty line: the current directory
        {"TEXT", "inner", "C:\\TEXT\\INNER\\*.*"},
        {"", "nothere", "C:\\NOTHERE"},  // no attributes: nothing appended
        // A root has no attributes to give, yet it is listed; a drive alone is its root.
        {"", "c:", "C:\\*.*"},
        {"", "c:\\", "C:\\*.*"},
        {"DEEP/ER", "c:", "C:\\*.*"},
        {"DEEP/ER", "..\\..", "C:\\*.*"},
        {"", "text\\one.txt", "C:\\TEXT\\ONE.TXT"},
    };
    // The current directory is part of each case, so the machine is started again every time. A
    // bare "c:" from DEEP\ER gives the root's pattern here, whereas ExpandPath alone turns it into
    // the drive's current directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.CurrentDir << " | " << c.Path);
        Start(c.CurrentDir);
        NormalizePath(c.Path);
        EXPECT_EQ(std::string(ListPath.View()), c.Expected);
    }
}

TEST_F(DirectoryTest, RootsAreListedAlsoOnTheSubstitutedDrive) {
    std::string deep = "DEEP";
    for (int level = 0; level < 8; ++level) deep += "/DIRECTRY";  // past 63 DOS characters
    Root.Write(deep + "/HERE.TXT", "x");
    // Starting in a directory too deep for a DOS path makes D: stand for that directory, while C:
    // keeps the top of the folder.
    Start(deep);
    for (const char* path : {"d:", "D:\\", "c:"}) {
        NormalizePath(path);
        ScanDirectory();
        const std::string expected = std::string(1, static_cast<char>(UpperAscii(path[0]))) + ":\\*.*";
        EXPECT_EQ(std::string(ListPath.View()), expected) << path;
        EXPECT_GT(DirCount, 0) << path;
    }
    NormalizePath("d:");
    ScanDirectory();
    // HERE.TXT lies in the deep directory itself, so finding it alone shows that the root of D: is
    // that directory.
    EXPECT_EQ(ScannedNames(), std::set<std::string>{"HERE.TXT"});
}

TEST_F(DirectoryTest, ScanListsEntriesButNeverDotDirectories) {
    NormalizePath("text");
    ScanDirectory();
    EXPECT_EQ(ScannedNames(), (std::set<std::string>{"ONE.TXT", "TWO.TXT", "NOTES.DOC", "INNER"}));
    // A search that runs to its end stops with 18, no more files. A nonzero SearchError is
    // therefore no failure by itself; it explains an empty list only when DirCount is 0.
    EXPECT_EQ(SearchError, 18);
    for (int i = 1; i <= DirCount; ++i) {
        const DirEntry& entry = DirList[static_cast<std::size_t>(i)];
        if (entry.Name == "INNER") {
            // Only the directory bit is compared, so other attribute bits do not matter.
            EXPECT_EQ(entry.Attr & 0x10, 0x10);
        } else {
            EXPECT_EQ(entry.Size, 1);
            EXPECT_NE(entry.Time, 0);
        }
    }

    NormalizePath("c:\\text\\*.txt");
    ScanDirectory();
    EXPECT_EQ(ScannedNames(), (std::set<std::string>{"ONE.TXT", "TWO.TXT"}));
}

TEST_F(DirectoryTest, DatesSortOldestFirstAcrossTheWholeRangeShown) {
    // 1975 shows as 1980 and 2110 as 2107; 2050 and 2107 have bit 31 of the packed stamp set.
    const std::pair<const char*, int> files[] = {
        {"Y2050", 2050}, {"Y1975", 1975}, {"Y2110", 2110}, {"Y1994", 1994}};
    for (const auto& [name, year] : files) {
        Root.Write(std::string("DATES/") + name, "x");
        // The date is set after the write, which would otherwise stamp the file with the present
        // time. Noon in mid-June is far enough from New Year that a shift of some hours leaves the
        // year alone.
        Root.Touch(std::string("DATES/") + name, LocalTime(year, 6, 15, 12));
    }
    NormalizePath("dates");
    ScanDirectory();
    SetSortKey('D');
    SortDirList(DirList.data(), 1, DirCount);
    ASSERT_EQ(DirCount, 4);
    std::vector<std::string> order;
    std::vector<int> years;  // as the packed date holds them, and so as the listing shows them
    for (int i = 1; i <= DirCount; ++i) {
        const DirEntry& entry = DirList[static_cast<std::size_t>(i)];
        order.emplace_back(entry.Name.View());
        // The year sits in the top seven bits. 2050 is stored as 70, and 70 << 25 sets bit 31, so
        // the cast to unsigned must come before the shift or the year would turn negative.
        years.push_back(1980 + static_cast<int>(static_cast<uint32_t>(entry.Time) >> 25));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Y1975", "Y1994", "Y2050", "Y2110"}));
    EXPECT_EQ(years, (std::vector<int>{1980, 1994, 2050, 2107}));
}

TEST_F(DirectoryTest, FailedSearchLeavesEmptyListAndReason) {
    NormalizePath("text");
    ScanDirectory();
    // The list has to hold something first, or the zero counts below would not show that a failed
    // scan empties it.
    ASSERT_GT(DirCount, 0);

    NormalizePath("c:\\nothere\\*.*");
    ScanDirectory();
    EXPECT_EQ(DirCount, 0);
    EXPECT_EQ(SearchError, 3);

    NormalizePath("c:\\text\\*.xyz");
    ScanDirectory();
    EXPECT_EQ(DirCount, 0);
    // The directory exists but nothing matches. Either code will do, as the listing shows the same
    // text for both.
    EXPECT_TRUE(SearchError == 2 || SearchError == 18) << SearchError;
}

TEST_F(DirectoryTest, ScanStopsAtTheListsCapacity) {
    // Five files more than the list holds, so the scan has to stop by itself and not because the
    // folder ran out.
    for (int i = 0; i < DirListCapacity + 5; ++i) Root.Write("MANY/F" + std::to_string(i) + ".TXT");
    NormalizePath("many");
    ScanDirectory();
    EXPECT_EQ(DirCount, DirListCapacity);
    EXPECT_EQ(ScannedNames().size(), static_cast<std::size_t>(DirListCapacity));
}

}  // namespace
