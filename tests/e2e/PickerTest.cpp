// The file picker on real host folders: the typical run from the empty input field to the
// output file, and a folder of more than a page with a long host name, its sort orders
// and a change of folder through the options menu.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "PickerLayout.h"

namespace {

using namespace dialogs_e2e;


// Centred on the top line, one column left of the exact centre.
int TitleColumn(std::string_view title) {
    return ListLeft + (ListWidth - static_cast<int>(title.size())) / 2 - 1;
}

std::string ListTitle(const std::string& dosFolder) { return dosFolder + "\\*.*"; }

// The output prompt's offer of the default name.
std::string Offer(const std::string& outName) {
    return "Press Enter to write to " + outName + ". To quit, press Esc.";
}

// The names on the page's 13 rows, blanks on the rows after them.
ScreenState Page(std::vector<std::string> names) {
    names.resize(PageRows);
    ScreenState page;
    for (int i = 0; i < PageRows; ++i) {
        page.At(FirstRow + i, NameColumn, Padded(names[static_cast<std::size_t>(i)], 12));
    }
    return page;
}

// The bar on one inside row of the list, the other rows in the window's colours.
ScreenState& BarOn(ScreenState& state, int barRow) {
    for (int i = 1; i <= PageRows; ++i) {
        state.Attr(FirstRow + i - 1, NameColumn, InsideWidth, i == barRow ? BarAttr : ListAttr);
    }
    return state;
}

ScreenState& ListTitled(ScreenState& state, const std::string& title) {
    return state.At(5, TitleColumn(title), title);
}

// One row of the listing: the name padded to 14, two blanks, MM/DD/YY  HH:MM, then the
// size right-aligned in 8 or the directory mark.
std::string ListingRow(std::string_view name, const std::tm& time, const std::string& sizeOrDir) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d  %02d:%02d", time.tm_mon + 1, time.tm_mday,
                  time.tm_year % 100, time.tm_hour, time.tm_min);
    return Padded(Padded(name, 14) + "  " + stamp + sizeOrDir, InsideWidth);
}

std::string SizeField(long size) {
    char field[16];
    std::snprintf(field, sizeof field, " %7ld", size);
    return field;
}

// The typical run at 80 x 25, and at the default size of most terminal windows, one row
// short: the same run, seen in the top 24 rows, since nothing of it reaches row 25.
class TypicalPickerRun : public ::testing::TestWithParam<int> {};

TEST_P(TypicalPickerRun, FromTheEmptyFieldToTheOutput) {
    ScratchDir dir;
    dir.Write("alpha.txt", "Not this one.\r\n");
    dir.Write("notes.txt", "Alpha beta gamma.\r\nDelta epsilon.\r\n");
    const std::string inName = dir.DosPath() + "\\NOTES.TXT";
    const std::string outName = dir.DosPath() + "\\NOTES.OUT";
    KelvoTerminal term({.Rows = GetParam(), .WorkingDir = dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    EXPECT_EQ(term.RowText(1), std::string(80, '*'));
    term.Send(Key::Enter);

    // A single frame, the list's path as its title, the footer's arrows and Enter key as
    // their pictures, the bar on the first row.
    ScreenState list = Page({"ALPHA.TXT", "NOTES.TXT"});
    ListTitled(list, ListTitle(dir.DosPath()))
        .At(5, ListLeft, "\u250C")
        .At(5, 73, "\u2510")
        .At(12, ListLeft, "\u2502")
        .At(12, 73, "\u2502")
        .At(19, ListLeft, "\u2514\u2500\u2500\u2500\u2500\u2500")
        .At(19, 34, "\u2191,\u2193,PgUp,PgDn,\u25C4\u2518,F2 for options\u2500")
        .At(19, 73, "\u2518")
        .CursorVisible(false);
    ASSERT_TRUE(WaitForState(term, BarOn(list, 1)));

    // Down only recolours two rows.
    term.Send(Key::Down);
    ScreenState moved = Page({"ALPHA.TXT", "NOTES.TXT"});
    ASSERT_TRUE(WaitForState(term, BarOn(moved, 2)));

    // The name comes back with the listed folder in front, since the list's folder (with
    // its backslash) is not how DOS names the current one. The screen under the list is
    // back as it was.
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .Row(5, "Please enter Input file")
                                       .Row(6, "Press Enter to choose from list; to quit, press Esc.")
                                       .Row(7, "  >")
                                       .Row(8, "Reading " + inName)
                                       .Row(11, Offer(outName))
                                       .Row(19, "")
                                       .Attr(16, ListLeft, ListWidth, 7)
                                       .Cursor(12, 4)
                                       .CursorVisible(true)));

    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .At(9, 18, "The present line length is   75.")
                                       .At(10, 18, "The present paragraph indent is  5 spaces.")));
    term.Send("n");
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .Row(1, std::string(80, '*'))
                                       .Row(13, "Checking " + outName)
                                       .Row(14, "Writing " + outName)
                                       .At(21, 36, "Finished!")
                                       .Row(23, std::string(FinalPause))
                                       .Cursor(23, 22)));
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_EQ(dir.Read("notes.out"), "Alpha beta gamma.\r\n     Delta epsilon.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Picker, TypicalPickerRun, ::testing::Values(25, 24),
                         [](const auto& testInfo) { return "At80By" + std::to_string(testInfo.param); });

// An alias names one file for good. Read from the list while longfilenameB.txt is the only
// long name there, it still names that file once longfilenameA.txt, which sorts first, has
// been made: a later run given that alias asks before replacing longfilenameB.txt, names
// it whole in the question, and leaves longfilenameA.txt alone.
TEST(Picker, AnAliasReadFromTheListStillNamesItsFileAfterANeighbourIsMade) {
    ScratchDir dir;
    dir.Write("in.txt", "New text.\r\n");
    dir.Write("longfilenameB.txt", "B, old.\r\n");
    std::string alias;
    {
        KelvoTerminal term({.WorkingDir = dir.Path()});
        ASSERT_TRUE(AtInputPrompt(term));
        term.Send(Key::Enter);
        // The list may reach the terminal in more than one piece: the alias is read once its
        // row is there.
        ASSERT_TRUE(term.WaitForText(FirstRow, NameColumn, "IN.TXT"));
        ASSERT_TRUE(term.WaitForText(FirstRow + 1, NameColumn, "LONG~"));
        alias = term.Text(FirstRow + 1, NameColumn, 12);
        ASSERT_EQ(alias.rfind("LONG~", 0), 0u) << alias;
        term.Send(Key::Esc);
        ASSERT_TRUE(EndsAtPause(term));
    }
    dir.Write("longfilenameA.txt", "A, old.\r\n");

    // y replaces, n keeps the figures, Enter ends the final pause.
    const ScriptedResult run = RunScripted({.Args = {"in.txt", alias}, .WorkingDir = dir.Path()}, "yn\r");
    ASSERT_TRUE(run.Status.has_value()) << run.Output;
    EXPECT_EQ(run.Status->Code, 0) << run.Output << run.Errors;
    // The final screen, rows the question filled to the edge joined again.
    std::string screen;
    for (std::size_t at = 0; at < run.Output.size();) {
        const std::size_t end = std::min(run.Output.find('\n', at), run.Output.size());
        screen.append(run.Output, at, end - at);
        if (end - at != 80) screen.push_back('\n');
        at = end + 1;
    }
    const std::string question =
        dir.DosPath() + "\\" + alias + " (longfilenameB.txt) already exists. Press Y or y to replace it.";
    EXPECT_NE(screen.find(question), std::string::npos) << run.Output;
    EXPECT_EQ(dir.Read("longfilenameB.txt"), "New text.\r\n");
    EXPECT_EQ(dir.Read("longfilenameA.txt"), "A, old.\r\n");
}

// A folder of 16 entries: F01.TXT to F14.TXT, a long host name and a subfolder. By name,
// by date and by size the entries come in three different orders.
struct HostFolder {
    ScratchDir Dir;
    std::tm SubTime = LocalTime(2002, 2, 2, 12, 0);
    std::tm LongTime = LocalTime(1999, 5, 5, 8, 30);

    static std::string FileName(int i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.TXT", i);
        return name;
    }
    // Newest first by name: F01 is the newest file.
    static std::tm FileTime(int i) { return LocalTime(2001, 1, 28 - i, 10, 0); }
    static long FileSize(int i) { return (i * 37) % 100 + 1; }

    HostFolder() {
        for (int i = 1; i <= 14; ++i) {
            const std::string name = FileName(i);
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            });
            Dir.Write(lower, std::string(static_cast<std::size_t>(FileSize(i)), 'x'));
            Dir.Touch(lower, FileTime(i));
        }
        Dir.Write("longfilename.txt", std::string(500, 'y'));
        Dir.Touch("longfilename.txt", LongTime);
        Dir.Write("sub/another long name.txt", "Picked from the subfolder.\r\nIts second line.\r\n");
        Dir.Write("sub/inner.txt", "Not this one.\r\n");
        Dir.Touch("sub", SubTime);
    }
};

TEST(Picker, LongHostNameByItsAliasAndPagingWithPgDnPgUp) {
    HostFolder folder;
    KelvoTerminal term({.WorkingDir = folder.Dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send(Key::Enter);
    std::vector<std::string> firstPage;
    for (int i = 1; i <= 13; ++i) firstPage.push_back(HostFolder::FileName(i));
    ASSERT_TRUE(WaitForState(term, Page(firstPage).At(FirstRow, NameColumn,
                                                      ListingRow("F01.TXT", HostFolder::FileTime(1),
                                                                 SizeField(HostFolder::FileSize(1))))));

    // The bar keeps its row across the pages.
    term.Send(Key::Down);
    term.Send(Key::Down);
    term.Send(Key::PgDn);
    const std::vector<std::string> lastPage = {"F14.TXT", "LONG~GAS.TXT", "SUB"};
    ScreenState second = Page(lastPage);
    second.At(FirstRow + 1, NameColumn, ListingRow("LONG~GAS.TXT", folder.LongTime, SizeField(500)))
        .At(FirstRow + 2, NameColumn, ListingRow("SUB", folder.SubTime, "   <DIR>"));
    ASSERT_TRUE(WaitForState(term, BarOn(second, 3)));

    // Past the last page an empty one, with the bar on its first row; back one page, then
    // to the first, where PgUp stays.
    term.Send(Key::PgDn);
    ASSERT_TRUE(WaitForState(term, Page({})));
    // Enter on a row that holds no entry picks nothing: the empty page stays, and no alert
    // covers it.
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForKeysTaken());
    ScreenState stillEmpty = Page({});
    ASSERT_TRUE(WaitForState(term, BarOn(stillEmpty, 1)));
    term.Send(Key::PgUp);
    ASSERT_TRUE(WaitForState(term, Page(lastPage)));
    term.Send(Key::PgUp);
    ASSERT_TRUE(WaitForState(term, Page(firstPage)));
    term.Send(Key::PgUp);
    term.Send(Key::Down);
    term.Send(Key::Down);
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(
        term, ScreenState().Row(8, "Reading " + folder.Dir.DosPath() + "\\F03.TXT").Cursor(12, 4)));
    // Esc at the output prompt: the input was opened, nothing is created.
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_FALSE(folder.Dir.Exists("f03.out"));
}

TEST(Picker, OptionsMenuSortsByDateAndBySize) {
    HostFolder folder;
    KelvoTerminal term({.WorkingDir = folder.Dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(FirstRow, NameColumn, "F01.TXT"));

    // The menu opens with its bar on option B, so Enter at once sorts by date.
    term.Send(Key::F2);
    constexpr int MenuAttr = 0x17;
    const ScreenState menu = ScreenState()
                                 .At(12, 10, "Select an option")
                                 .At(13, 6, " A. Sort by Name")
                                 .At(16, 6, " D. List different files")
                                 .Attr(13, 6, 26, MenuAttr)
                                 .Attr(14, 6, 26, BarAttr)
                                 .Attr(15, 6, 26, MenuAttr);
    ASSERT_TRUE(WaitForState(term, menu));
    term.Send(Key::Enter);
    std::vector<std::string> byDate = {"LONG~GAS.TXT"};
    for (int i = 14; i >= 3; --i) byDate.push_back(HostFolder::FileName(i));
    ScreenState dated = Page(byDate);
    ASSERT_TRUE(WaitForState(term, BarOn(dated, 1))) << "rebuilt with the bar on row 1";

    // Folders have size 0 and come first.
    term.Send(Key::F2);
    ASSERT_TRUE(WaitForState(term, menu));
    term.Send("c");
    std::vector<std::pair<long, std::string>> sizes;
    for (int i = 1; i <= 14; ++i) sizes.emplace_back(HostFolder::FileSize(i), HostFolder::FileName(i));
    sizes.emplace_back(500, "LONG~GAS.TXT");
    std::sort(sizes.begin(), sizes.end());
    std::vector<std::string> bySize = {"SUB"};
    for (int i = 0; i < 12; ++i) bySize.push_back(sizes[static_cast<std::size_t>(i)].second);
    ASSERT_EQ(bySize[1], "F11.TXT");  // the table's own check: 8 bytes, the smallest file
    ASSERT_TRUE(WaitForState(term, Page(bySize)));

    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

// Enter on a folder lists it, as its path typed at option D does, and the bar stops on the
// last entry there: Down past it changes nothing.
TEST(Picker, EnterOnAFolderListsItAndTheBarStopsAtItsLastEntry) {
    HostFolder folder;
    const std::string sub = folder.Dir.DosPath() + "\\SUB";
    KelvoTerminal term({.WorkingDir = folder.Dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(FirstRow, NameColumn, "F01.TXT"));
    // By size the folder comes first.
    term.Send(Key::F2);
    ASSERT_TRUE(term.WaitForText(12, 10, "Select an option"));
    term.Send("c");
    ASSERT_TRUE(term.WaitForText(FirstRow, NameColumn, "SUB "));
    term.Send(Key::Enter);
    const std::vector<std::string> subNames = {"INNER.TXT", "ANOT~56L.TXT"};
    ScreenState subList = Page(subNames);
    ASSERT_TRUE(WaitForState(term, BarOn(ListTitled(subList, ListTitle(sub)), 1)));
    term.Send(Key::Down);
    term.Send(Key::Down);
    term.Send(Key::Down);
    ASSERT_TRUE(term.WaitForKeysTaken());
    ScreenState lastEntry = Page(subNames);
    ASSERT_TRUE(WaitForState(term, BarOn(lastEntry, 2)));
    term.Send(Key::Enter);
    // The default output keeps the long host name whole, so its offer takes two rows.
    ASSERT_TRUE(WaitForState(term, ScreenState().Row(8, "Reading " + sub + "\\ANOT~56L.TXT").Cursor(13, 4)));
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

// Six files of one size, made at one time: by date and by size they keep the order of
// their names, whatever the folder's own order.
TEST(Picker, EqualSizesAndDatesFollowTheirNames) {
    ScratchDir dir;
    const std::tm made = LocalTime(2003, 3, 3, 9, 0);
    const std::vector<std::string> names = {"F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT", "F5.TXT", "F6.TXT"};
    for (const char* name : {"f4.txt", "f6.txt", "f1.txt", "f5.txt", "f3.txt", "f2.txt"}) {
        dir.Write(name, "same\r\n");
        dir.Touch(name, made);
    }
    KelvoTerminal term({.WorkingDir = dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, Page(names)));
    for (const std::string_view option : {"b", "c"}) {
        SCOPED_TRACE(option == "b" ? "by date" : "by size");
        term.Send(Key::F2);
        ASSERT_TRUE(term.WaitForText(12, 10, "Select an option"));
        term.Send(option);
        ASSERT_TRUE(term.WaitForKeysTaken());
        ASSERT_TRUE(WaitForState(term, Page(names)));
    }
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

TEST(Picker, ListDifferentFilesOpensASubfolderAndReadsThePick) {
    HostFolder folder;
    const std::string sub = folder.Dir.DosPath() + "\\SUB";
    KelvoTerminal term({.WorkingDir = folder.Dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send(Key::Enter);
    ScreenState first;
    ASSERT_TRUE(WaitForState(term, ListTitled(first, ListTitle(folder.Dir.DosPath()))));
    term.Send(Key::F2);
    ASSERT_TRUE(term.WaitForText(12, 10, "Select an option"));
    term.Send("d");
    // The path entry: a double frame on columns 2 to 50, rows 16 to 18, the typed line
    // echoed inside.
    term.Send("sub");
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .At(16, 2, "\u2554")
                                       .At(16, 18, "Enter new path")
                                       .At(18, 50, "\u255D")
                                       .At(17, 3, "sub ")
                                       .Attr(17, 3, 47, 0x17)
                                       .Cursor(17, 6)));
    term.Send(Key::Enter);

    ScreenState subList = Page({"ANOT~56L.TXT", "INNER.TXT"});
    ListTitled(subList, ListTitle(sub)).At(17, 1, std::string(27, ' ')).Attr(17, 2, 26, 7);
    ASSERT_TRUE(WaitForState(term, subList)) << "the path entry gone, the subfolder listed";
    term.Send(Key::Enter);
    // Picked by its alias, the file keeps its whole host name in the default output, whose
    // offer runs on into the next row.
    const std::string offer = Offer(sub + "\\another long name.out");
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .Row(8, "Reading " + sub + "\\ANOT~56L.TXT")
                                       .Row(11, offer.substr(0, 80))
                                       .Row(12, offer.substr(80))
                                       .Cursor(13, 4)));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(9, 18, "The present line length is   75."));
    term.Send(Key::Enter);
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_EQ(folder.Dir.Read("sub/another long name.out"),
              "Picked from the subfolder.\r\n     Its second line.\r\n");
}

}  // namespace
