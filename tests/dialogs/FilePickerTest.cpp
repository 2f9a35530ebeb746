#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "dialogs/FilePicker.h"
#include "dos/DirScan.h"
#include "screen/Display.h"

namespace {

const std::string Enter = "\r";
const std::string Esc = "\x1b";
const std::string Down = "\x1b[B";
const std::string Up = "\x1b[A";
const std::string PgUp = "\x1b[5~";
const std::string PgDn = "\x1b[6~";
const std::string F2 = "\x1bOQ";

struct Snapshot {
    std::array<std::string, 26> Rows;   // 1-based
    std::array<std::string, 26> Attrs;  // the attribute bytes of the same rows
    uint8_t AttrAt(int column, int row) const { return static_cast<uint8_t>(Attrs[row][column - 1]); }
};

// Key bytes for the machine, with a copy of the screen taken just before chosen keys are
// read: the picker's pages can then be looked at while it is still open.
class SnapshotScript : public ByteSource {
public:
    SnapshotScript(std::string bytes, std::map<std::size_t, Snapshot*> marks)
        : Bytes(std::move(bytes)), Marks(std::move(marks)) {}
    int Read(int) override {
        if (auto mark = Marks.find(Next); mark != Marks.end()) {
            for (int row = 1; row <= 25; ++row) {
                mark->second->Rows[row] = ScreenText(row);
                for (int column = 1; column <= 80; ++column) {
                    mark->second->Attrs[row].push_back(
                        static_cast<char>(TheMachine().Video.AttrAt(column, row)));
                }
            }
            Marks.erase(mark);
        }
        if (Next >= Bytes.size()) return EndOfInput;
        return static_cast<unsigned char>(Bytes[Next++]);
    }
    bool Timed() const override { return false; }

private:
    std::string Bytes;
    std::size_t Next = 0;
    std::map<std::size_t, Snapshot*> Marks;
};

// Drive C: over a scratch folder that holds an empty DOCS\ and what each test makes.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override { Root.MakeDir("DOCS"); }

    void MakeFile(const std::string& name, std::size_t sizeBytes = 1, int ageHours = 0) {
        Root.Write(name, std::string(sizeBytes, 'x'));
        std::filesystem::last_write_time(
            Root.Host(name), std::filesystem::file_time_type::clock::now() - std::chrono::hours(ageHours));
    }
    void MakeNumbered(const std::string& dir, int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string digits = std::to_string(i);
            MakeFile(dir + "F" + std::string(3 - digits.size(), '0') + digits + ".TXT");
        }
    }

    // Keys to type; a Snap() between them takes the screen as the next key is awaited.
    void Type(const std::string& keys) { Keys += keys; }
    Snapshot& Snap() {
        Shots.emplace_back(std::make_unique<Snapshot>());
        Marks[Keys.size()] = Shots.back().get();
        return *Shots.back();
    }

    TitleStr Run(const std::string& currentDir = "", uint32_t heapBytes = 512 * 1024, uint8_t attr = 7) {
        FreshMachine({.HeapSizeBytes = heapBytes,
                      .HostRoot = Root.Path(),
                      .HostCurrentDir = currentDir.empty() ? "" : Root.Host(currentDir),
                      .Input = std::make_unique<SnapshotScript>(Keys, Marks)});
        SetupDisplay();
        CurrentAttr = attr;
        return PickFile();
    }
    static std::string Picked(const LongStr& result) { return std::string(result.View()); }

    ScratchDir Root;
    std::string Keys;
    std::map<std::size_t, Snapshot*> Marks;
    std::vector<std::unique_ptr<Snapshot>> Shots;
};

std::string Padded(const std::string& name) { return name + std::string(13 - name.size(), ' '); }

TEST_F(PickerTest, ShowsTheListWindowWithTitleFooterAndFirstPage) {
    MakeNumbered("", 3);
    const Snapshot& shown = Snap();
    Type(Esc);
    const TitleStr result = Run();
    EXPECT_TRUE(result.Empty());
    EXPECT_TRUE(EscPressed);

    EXPECT_EQ(shown.Rows[5].substr(27, 46),
              "\xDA" + std::string(18, '\xC4') + "C:\\*.*" + std::string(20, '\xC4') + "\xBF");
    EXPECT_EQ(shown.Rows[19].substr(33, 31), "\x18,\x19,PgUp,PgDn,\x11\xD9,F2 for options");
    EXPECT_EQ(shown.Rows[6].substr(28, 13), "DOCS         ");
    EXPECT_EQ(shown.Rows[6].substr(59, 8), "   <DIR>");
    EXPECT_EQ(shown.Rows[7].substr(28, 13), "F001.TXT     ");
    EXPECT_EQ(shown.Rows[7].substr(59, 8), "       1");
    EXPECT_EQ(shown.AttrAt(29, 6), 113);  // the bar on row 1
    EXPECT_EQ(shown.AttrAt(72, 6), 113);
    EXPECT_EQ(shown.AttrAt(29, 7), 31);
    EXPECT_EQ(shown.Rows[10].substr(28, 44), std::string(44, ' '));
    // The screen comes back as it was and the attribute with it.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenText(row), std::string(80, ' '));
    EXPECT_EQ(CurrentAttr, 7);
}

TEST_F(PickerTest, PagesThroughTwentyEntries) {
    MakeNumbered("DOCS/", 20);
    const struct {
        std::string Keys;
        std::string Picked;
    } cases[] = {
        {Enter, "F001.TXT"},
        {PgDn + Enter, "F014.TXT"},
        // First 27: an empty page, where Enter picks nothing.
        {PgDn + PgDn + Enter + PgUp + Enter, "F014.TXT"},
        {PgDn + PgDn + PgUp + Enter, "F014.TXT"},
        {PgDn + PgDn + PgUp + PgUp + Enter, "F001.TXT"},
        {PgUp + Enter, "F001.TXT"},
        {Down + Down + PgDn + Enter, "F016.TXT"},  // the bar keeps its row
        // The bar stops on the last entry, F020 on the second page's seventh row.
        {PgDn + Down + Down + Down + Down + Down + Down + Down + Down + Enter, "F020.TXT"},
        // Paged from row 9 to a page of seven entries: the bar comes up to the last of
        // them, where Enter picks it, Down stays and Up moves on from there.
        {Down + Down + Down + Down + Down + Down + Down + Down + PgDn + Enter, "F020.TXT"},
        {Down + Down + Down + Down + Down + Down + Down + Down + PgDn + Down + Up + Enter, "F019.TXT"},
        // Back a page, the bar stays where the short page put it.
        {Down + Down + Down + Down + Down + Down + Down + Down + PgDn + PgUp + Enter, "F007.TXT"},
        // The empty page after the last one leaves the bar on its first row.
        {Down + Down + Down + PgDn + PgDn + PgUp + Enter, "F014.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picked);
        Keys = c.Keys;
        EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\" + Padded(c.Picked));
        EXPECT_FALSE(EscPressed);
    }
}

TEST_F(PickerTest, ShortListsPageAsFarAsTheyReach) {
    MakeNumbered("DOCS/", 13);
    Type(PgDn + Enter + PgUp + Enter);  // the empty page stays, and Enter there picks nothing
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\" + Padded("F001.TXT"));

    Root.MakeDir("ONE");
    MakeFile("ONE/ONLY.TXT");
    Keys = PgDn + Enter;
    EXPECT_EQ(Picked(Run("ONE")), "C:\\ONE\\" + Padded("ONLY.TXT"));
}

// Enter on a directory lists it, as option D given its path does; names picked there come
// back with its path in front.
TEST_F(PickerTest, EnterOnADirectoryListsIt) {
    MakeFile("DOCS/A.TXT");
    MakeFile("DOCS/B.TXT");
    Root.MakeDir("DOCS/INNER");
    MakeFile("DOCS/INNER/DEEP.TXT");
    MakeFile("TOP.TXT");
    Type(Enter);  // DOCS, on row 1 of the root
    const Snapshot& docs = Snap();
    Type(Down + Down + Enter);  // INNER, after A.TXT and B.TXT
    const Snapshot& inner = Snap();
    Type(Enter);
    EXPECT_EQ(Picked(Run()), "C:\\DOCS\\INNER\\" + Padded("DEEP.TXT"));
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(docs.Rows[5].substr(43, 11), "C:\\DOCS\\*.*");
    EXPECT_EQ(docs.Rows[8].substr(28, 13), "INNER        ");
    EXPECT_EQ(docs.AttrAt(29, 6), 113) << "the new list opens with the bar on row 1";
    EXPECT_EQ(inner.Rows[5].substr(40, 17), "C:\\DOCS\\INNER\\*.*");
    EXPECT_EQ(inner.Rows[6].substr(28, 13), "DEEP.TXT     ");
}

TEST_F(PickerTest, ADirectoryOpenedFromALaterPageStartsAtItsFirst) {
    MakeNumbered("", 12);  // DOCS and F001..F012 fill the first page
    Root.MakeDir("ZDIR");
    MakeFile("ZDIR/IN.TXT");
    Type(PgDn + Enter);  // ZDIR, on row 1 of the second page
    const Snapshot& zdir = Snap();
    Type(Enter);
    EXPECT_EQ(Picked(Run()), "C:\\ZDIR\\" + Padded("IN.TXT"));
    EXPECT_EQ(zdir.Rows[6].substr(28, 13), "IN.TXT       ");
}

TEST_F(PickerTest, ReachesEntriesPastWhatAByteCounts) {
    MakeNumbered("DOCS/", 300);
    // Twenty pages down: First 261 shows F261, which an 8-bit First could never reach.
    for (int i = 0; i < 20; ++i) Type(PgDn);
    Type(Enter);
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\" + Padded("F261.TXT"));
}

TEST_F(PickerTest, NamesInTheCurrentRootComeBackAlone) {
    MakeFile("TEN45678.T");
    Type(Down + Enter);  // row 1 is DOCS
    EXPECT_EQ(Picked(Run()), "TEN45678.T   ");
    Keys = "x";
    EXPECT_EQ(Picked(Run()), "x");
    Keys = "x";
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\x");
    // The root listed while another directory is current: the root comes in front.
    Keys = F2 + "d" + "\\*.*\r" + Down + Enter;
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\TEN45678.T   ");
}

TEST_F(PickerTest, OptionsMenuChangesTheSortOrder) {
    MakeFile("DOCS/A.TXT", 300, 1);
    MakeFile("DOCS/B.TXT", 100, 3);
    MakeFile("DOCS/C.TXT", 200, 2);
    const struct {
        std::string Keys;
        std::string Picked;
        char Key;
    } cases[] = {
        {F2 + "b" + Enter, "B.TXT", 'D'},         // oldest first
        {F2 + "C" + Enter, "B.TXT", 'S'},         // smallest first
        {F2 + "c" + Down + Enter, "C.TXT", 'S'},  // the bar is back on row 1
        {F2 + Enter + Enter, "B.TXT", 'D'},       // the menu's bar starts on B
        // The bar stops on D; an empty path lists the current directory again.
        {F2 + Down + Down + Down + Enter + Enter + Enter, "A.TXT", 'N'},
        {F2 + Esc + Enter, "A.TXT", 'N'},
        {F2 + "z" + Enter, "A.TXT", 'N'},
        {F2 + "b" + F2 + "a" + Enter, "A.TXT", 'N'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        Keys = c.Keys;
        EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\" + Padded(c.Picked));
        EXPECT_EQ(SortKey, c.Key);
    }
}

TEST_F(PickerTest, OptionsMenuShowsItsRowsWithTheBarOnB) {
    MakeFile("DOCS/A.TXT");
    Type(F2);
    const Snapshot& menu = Snap();
    Type(Esc + Esc);
    Run("DOCS");
    EXPECT_EQ(menu.Rows[12].substr(9, 16), "Select an option");
    EXPECT_EQ(menu.Rows[13].substr(5, 26), " A. Sort by Name          ");
    EXPECT_EQ(menu.Rows[14].substr(5, 26), " B. Sort by Date          ");
    EXPECT_EQ(menu.Rows[15].substr(5, 26), " C. Sort by Size          ");
    EXPECT_EQ(menu.Rows[16].substr(5, 26), " D. List different files  ");
    EXPECT_EQ(menu.Rows[17].substr(4, 28), "\xC0" + std::string(26, '\xC4') + "\xD9");
    EXPECT_EQ(menu.AttrAt(6, 13), 23);
    EXPECT_EQ(menu.AttrAt(6, 14), 113);
    EXPECT_EQ(menu.AttrAt(31, 14), 113);
}

TEST_F(PickerTest, ListDifferentFilesAsksForANewPath) {
    Root.MakeDir("TEXT");
    MakeFile("TEXT/T.TXT");
    MakeFile("TEXT/U.DOC");
    MakeFile("DOCS/A.TXT");
    MakeNumbered("DOCS/", 14);
    Type(PgDn + F2 + "d");
    const Snapshot& entry = Snap();
    Type("c:\\text\r");
    const Snapshot& rebuilt = Snap();
    Type(PgUp + Enter);
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\TEXT\\" + Padded("T.TXT"));
    EXPECT_EQ(entry.Rows[16].substr(1, 49),
              "\xC9" + std::string(15, '\xCD') + "Enter new path" + std::string(18, '\xCD') + "\xBB");
    EXPECT_EQ(rebuilt.Rows[5].substr(43, 11), "C:\\TEXT\\*.*");
    // First is kept across the rebuild: the second page, empty for two names.
    EXPECT_EQ(rebuilt.Rows[6].substr(28, 44), std::string(44, ' '));

    Keys = F2 + "D" + "c:\\text\\*.doc\r" + Enter;
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\TEXT\\" + Padded("U.DOC"));

    Keys = F2 + "D" + "\r" + Enter;  // an empty line lists the current directory
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\" + Padded("A.TXT"));

    // The line that says why the list is empty is no entry: Enter on it picks nothing.
    Keys = F2 + "D" + "nowhere\\*.*\r" + Enter + "x";
    EXPECT_EQ(Picked(Run("DOCS")), "C:\\DOCS\\NOWHERE\\x");
}

TEST_F(PickerTest, SortOrderLastsIntoTheNextCall) {
    MakeFile("DOCS/A.TXT", 300, 1);
    MakeFile("DOCS/B.TXT", 100, 3);
    Type(F2 + "c" + Esc + Enter);
    EXPECT_TRUE(Run("DOCS").Empty());
    ASSERT_EQ(SortKey, 'S');
    EXPECT_EQ(Picked(PickFile()), "C:\\DOCS\\" + Padded("B.TXT"));
}

TEST_F(PickerTest, RefusedOptionsMenuDrawsNothingAndChangesNothing) {
    MakeFile("DOCS/A.TXT", 300, 1);
    MakeFile("DOCS/B.TXT", 100, 3);
    // Room for the list's save area (1380 bytes) but not for the menu's (336) behind it.
    Type(F2);
    const Snapshot& rebuilt = Snap();
    Type("b");  // no menu took it: the list hands the key back
    EXPECT_EQ(Picked(Run("DOCS", 1600, 0x1E)), "C:\\DOCS\\b");
    EXPECT_EQ(SortKey, 'N');
    EXPECT_EQ(CurrentAttr, 0x1E);
    // The list came back with nothing of the menu around it.
    for (int row = 12; row <= 17; ++row)
        EXPECT_EQ(rebuilt.Rows[row].substr(0, 27), std::string(27, ' ')) << row;
    EXPECT_EQ(rebuilt.Rows[6].substr(28, 13), "A.TXT        ");
}

TEST_F(PickerTest, RefusedWindowHandsBackNothing) {
    MakeFile("DOCS/A.TXT");
    Type(Enter);
    const TitleStr result = Run("DOCS", 1024, 0x1E);
    EXPECT_TRUE(result.Empty());
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(Status, StatusOutOfMemory);
    EXPECT_EQ(CurrentAttr, 0x1E);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenText(row), std::string(80, ' '));
}

}  // namespace
