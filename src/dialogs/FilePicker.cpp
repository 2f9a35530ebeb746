#include "dialogs/FilePicker.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/Globals.h"
#include "dialogs/Window.h"
#include "dos/DirListing.h"
#include "dos/DirScan.h"
#include "dos/PathExpand.h"
#include "platform/services/Dos.h"
#include "screen/Alerts.h"
#include "screen/ConsoleText.h"
#include "screen/Keys.h"

namespace {

constexpr uint8_t PageRows = 13;
constexpr uint8_t ListDetail = 3;  // name, date and time, size or <DIR>
constexpr uint8_t MenuAttr = 0x17;

// Up and down arrows, then a left-pointing triangle and a lower-right corner, which in code
// page 437 together draw the Enter key.
constexpr std::string_view Footer = "\x18,\x19,PgUp,PgDn,\x11\xD9,F2 for options";
static_assert(Footer.size() == 31);

enum class PageStep { Chosen, Rebuild };

// The listed directory: ListPath up to and including its last backslash.
std::string_view ListedDirectory() {
    const std::string_view listed = ListPath.View();
    return listed.substr(0, listed.find_last_of('\\') + 1);
}

// The entries the page starting at first shows; the rows below them hold none (the page
// after the last entry, or the line that says why the list is empty).
uint8_t EntriesOnPage(uint16_t first) {
    if (first > DirCount) return 0;
    return static_cast<uint8_t>(std::min<int>(DirCount - first + 1, PageRows));
}

// Enter on a directory lists it, as the same path typed at option D would; true when it
// did. Enter hands back the bar's whole row, a typed key comes back alone.
bool OpensDirectory(const MenuWindow& list, uint16_t first, const TitleStr& chosen) {
    const int number = first + list.BarRow - 1;
    if (EscPressed || chosen.Length() != PageRows || number > DirCount) return false;
    const DirEntry& entry = DirList[static_cast<std::size_t>(number)];
    if ((entry.Attr & DosAttr::Directory) == 0) return false;
    LongStr path = ListedDirectory();
    path.Append(entry.Name.View());
    ListPath = path;
    return true;
}

// One page after another until a key other than PgUp, PgDn or an unknown extended key.
// First stays a 16-bit count so that all 2000 entries of the list can be paged to.
PageStep RunPages(MenuWindow& list, uint16_t& first, TitleStr& chosen) {
    for (;;) {
        ListDirectory(first, PageRows, ListDetail);
        list.SetPickRows(EntriesOnPage(first));
        chosen = list.ReadPick(PageRows);
        if (!ExtendedKey) {
            if (!OpensDirectory(list, first, chosen)) return PageStep::Chosen;
            // A folder opened from a later page starts at its own first page, which a
            // shorter list would otherwise show empty.
            first = 1;
            return PageStep::Rebuild;
        }
        const auto scan = static_cast<uint8_t>(chosen.Length() > 0 ? chosen.At(1) : 0);
        if (scan == static_cast<uint8_t>(ScanCode::PgUp)) {
            if (first > PageRows) first = static_cast<uint16_t>(first - PageRows);
        } else if (scan == static_cast<uint8_t>(ScanCode::PgDn)) {
            if (first < DirCount) first = static_cast<uint16_t>(first + PageRows);
        } else if (scan == static_cast<uint8_t>(ScanCode::F2)) {
            OptionsMenu();
            return PageStep::Rebuild;
        }
    }
}

}  // namespace

LongStr PickFile() {
    const uint8_t savedAttr = CurrentAttr;
    uint16_t first = 1;
    TitleStr chosen;
    ListPath = "*.*";

    for (;;) {
        NormalizePath(ListPath.View());
        ScanDirectory();
        SortDirList(DirList.data(), 1, DirCount);

        MenuWindow list;
        list.OpenMenu(28, 5, 74, 20, ListColor, 1);
        if (Status != 0) {  // no room to save the cells under the list
            CurrentAttr = savedAttr;
            return {};
        }
        list.SetTitle(ListPath.View());
        list.SetFooter(Footer);
        const PageStep step = RunPages(list, first, chosen);
        list.CloseMenu();
        if (step == PageStep::Chosen) break;
    }

    LongStr result;
    if (!EscPressed) {
        const PathStr currentDir = CurrentDirectoryPath();
        const std::string_view dir = ListedDirectory();
        // Only a list of the current drive's root, while that root is the current
        // directory, gives names without their directory.
        if (dir != currentDir.View()) result = dir;
        result.Append(chosen.View());
    }
    CurrentAttr = savedAttr;
    return result;
}

void OptionsMenu() {
    MenuWindow menu;
    menu.OpenMenu(5, 12, 33, 18, MenuAttr, 2);
    if (Status != 0) {
        // No room to save the cells under the menu: nothing is drawn over the list and
        // nothing is chosen. Open took the menu's attribute; the list's comes back.
        CurrentAttr = menu.SavedAttr;
        return;
    }
    menu.SetTitle("Select an option");
    // No line end after the last row: the four rows fill the inside without scrolling it.
    WriteLn(" A. Sort by Name");
    WriteLn(" B. Sort by Date");
    WriteLn(" C. Sort by Size");
    Write(" D. List different files");
    const char choice = menu.ReadChoice(2);
    menu.CloseMenu();

    switch (choice) {
        case 'A':
            SetSortKey('N');
            break;
        case 'B':
            SetSortKey('D');
            break;
        case 'C':
            SetSortKey('S');
            break;
        case 'D': {
            Window entry;
            entry.Open(2, 16, 51, 19, MenuAttr);
            entry.ShowDouble();
            entry.SetTitle("Enter new path");
            // The line is kept whole: a path longer than DOS takes is answered by the scan
            // as a path DOS cannot find, never cut to another one.
            ListPath = ReadConsoleLine().View();
            entry.Close();
            break;
        }
        default:
            break;
    }
}
