// The picker's bar across page turns in a folder of 42 entries, whose last page holds three:
// the bar never stands below a page's last entry, so Enter always has something to pick.

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "Cases.h"
#include "DialogSteps.h"
#include "PickerLayout.h"

namespace {

using namespace dialogs_e2e;


std::string FileName(int i) { return "F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT"; }

// F01.TXT to F41.TXT, then the folder ZZ, which sorts last: pages start at entries 1, 14,
// 27 and 40, and the one at 40 shows F40.TXT, F41.TXT and ZZ.
struct FortyTwoEntries {
    ScratchDir Dir;
    FortyTwoEntries() {
        for (int i = 1; i <= 41; ++i) {
            std::string lower = FileName(i);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            Dir.Write(lower, "Text.\r\n");
        }
        Dir.Write("zz/inside.txt", "In the folder.\r\n");
    }
};

std::vector<std::string> EntriesFrom(int first) {
    std::vector<std::string> names;
    for (int i = first; i <= 42 && i < first + PageRows; ++i) names.push_back(i == 42 ? "ZZ" : FileName(i));
    return names;
}

// The page's names, blank rows after them, and the bar on barRow alone.
ScreenState PageWithBar(std::vector<std::string> names, int barRow) {
    names.resize(PageRows);
    ScreenState page;
    for (int i = 0; i < PageRows; ++i) {
        page.At(FirstRow + i, NameColumn, Padded(names[static_cast<std::size_t>(i)], 12))
            .Attr(FirstRow + i, NameColumn, InsideWidth, i + 1 == barRow ? BarAttr : ListAttr);
    }
    return page;
}

std::string Times(std::string_view key, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += key;
    return keys;
}

struct PageCase {
    const char* Name;
    std::string Keys;  // after Enter opened the list and Down moved the bar to row 13
    int First;         // the entry on the page's first row once the keys are taken
    int BarRow;
    std::string Picked;  // what Enter then reads; empty: it lists ZZ
    friend void PrintTo(const PageCase& c, std::ostream* out) { *out << c.Name; }
};

class PickerPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(PickerPages, TheBarStandsOnAnEntryAfterEveryPageTurn) {
    const PageCase& c = GetParam();
    FortyTwoEntries folder;
    KelvoTerminal term({.WorkingDir = folder.Dir.Path()});
    ASSERT_TRUE(AtInputPrompt(term));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(FirstRow, NameColumn, "F01.TXT"));
    term.Send(Times(Key::Down, 12));
    ASSERT_TRUE(WaitForState(term, PageWithBar(EntriesFrom(1), PageRows)));

    term.Send(c.Keys);
    ASSERT_TRUE(term.WaitForKeysTaken());
    ASSERT_TRUE(WaitForState(term, PageWithBar(EntriesFrom(c.First), c.BarRow)));

    term.Send(Key::Enter);
    if (c.Picked.empty()) {
        // Enter on the folder lists it, with the bar on its one entry.
        const std::string title = folder.Dir.DosPath() + "\\ZZ\\*.*";
        ASSERT_TRUE(WaitForState(term, PageWithBar({"INSIDE.TXT"}, 1).That([&](const KelvoTerminal& shown) {
            if (shown.RowText(5).find(title) != std::string::npos) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "the list is not titled " << title;
        })));
    } else {
        ASSERT_TRUE(WaitForState(
            term, ScreenState().Row(8, "Reading " + folder.Dir.DosPath() + "\\" + c.Picked).Cursor(12, 4)));
    }
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

INSTANTIATE_TEST_SUITE_P(
    Picker, PickerPages,
    ::testing::Values(
        // From row 13 to the last page of three: the bar on its last entry, where Down
        // stays, and Enter opens the folder there.
        PageCase{"PgDnToTheLastPage", Times(Key::PgDn, 3), 40, 3, ""},
        PageCase{"DownOnTheLastEntryStays", Times(Key::PgDn, 3) + std::string(Key::Down), 40, 3, ""},
        PageCase{"UpMovesFromTheLastEntry", Times(Key::PgDn, 3) + std::string(Key::Up), 40, 2, "F41.TXT"},
        // Back a page, the bar keeps the row the short page gave it.
        PageCase{"PgUpFromTheLastPage", Times(Key::PgDn, 3) + std::string(Key::PgUp), 27, 3, "F29.TXT"},
        // Past the last page an empty one, with the bar on its first row; back on the last
        // page the bar picks its first entry.
        PageCase{"PgUpFromTheEmptyPage", Times(Key::PgDn, 4) + std::string(Key::PgUp), 40, 1, "F40.TXT"}),
    CaseName());

}  // namespace
