#include "dos/DirScan.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/RunState.h"
#include "dos/PathExpand.h"
#include "platform/services/Dos.h"

std::array<DirEntry, DirListCapacity + 1> DirList;
int16_t DirCount = 0;
LongStr ListPath;
char SortKey = 'N';
uint16_t SearchError = 0;

namespace {

// How many entries past index 0 a scan has filled since the list was last cleared: only
// those are cleared, so that a run that never lists a directory never writes the table's
// pages, and they take no memory.
int16_t FilledEntries = 0;

// DOS keeps the transfer area's address after the search, so the record must outlive it:
// one record of the file's own, as the list itself is one table. Cleared for every scan,
// it is no state a run leaves to the next.
DosSearchRec Found;

// The list as the program is loaded: empty, sorted by name.
void ResetDirList() {
    std::fill_n(DirList.begin(), FilledEntries + 1, DirEntry{});
    FilledEntries = 0;
    DirCount = 0;
    ListPath = LongStr();
    InitDirSort();
    SearchError = 0;
}
const RunStateReset DirListReset(ResetDirList);

// Every kind of entry: normal, read-only, hidden, system, volume label, directory, archive.
constexpr uint8_t SearchAllEntries = 0x3F;

// The three orders of the list. Names compare as unsigned bytes, so "A.TXT" sorts before
// "AB.TXT": the dot (46) lies below every letter and digit. Entries of one size or one date
// and time follow their names: the names in a directory differ, so the user finds them in
// an order they can read, never in the one the exchanges of the sort happen to leave.
bool Less(const DirEntry& a, const DirEntry& b) {
    switch (SortKey) {
        case 'D': {
            // The packed date has the year in its top bits: from 2044 on bit 31 is set, so
            // only an unsigned comparison keeps every date from 1980 to 2107 in order.
            const auto timeA = static_cast<uint32_t>(a.Time);
            const auto timeB = static_cast<uint32_t>(b.Time);
            if (timeA != timeB) return timeA < timeB;
            break;
        }
        case 'S':
            if (a.Size != b.Size) return a.Size < b.Size;
            break;
        default:
            break;
    }
    return a.Name.View() < b.Name.View();
}

// "C:" alone stands for that drive's root in the list, where DOS would read the drive's
// current directory.
bool IsBareDrive(std::string_view path) {
    return path.size() == 2 && path[1] == ':' && IsDriveLetter(path[0]);
}

// A root has no directory entry, so function 43h gives no attributes for it; it is a
// directory all the same.
bool IsRoot(std::string_view path) { return path.size() == 3 && path.substr(1) == ":\\"; }

}  // namespace

void InitDirSort() { SortKey = 'N'; }

void SetSortKey(char key) { SortKey = key; }

void NormalizePath(std::string_view path) {
    ListPath = path;
    if (IsBareDrive(ListPath.View())) ListPath.Append('\\');
    ListPath = ExpandPath(ListPath.View());
    // Function 43h fails on a wildcard pattern and on a name that is not there; either
    // way nothing is appended.
    uint8_t attr = 0;
    if (DosGetAttributes(ListPath.View(), attr) != DosError::None) attr = 0;
    if ((attr & DosAttr::Directory) != 0 || IsRoot(ListPath.View())) {
        const bool endsInBackslash = ListPath.Length() > 0 && ListPath.At(ListPath.Length()) == '\\';
        ListPath.Append(endsInBackslash ? "*.*" : "\\*.*");
    }
}

void ScanDirectory() {
    DirCount = 0;
    DosSearchRec& found = Found;
    found = DosSearchRec{};
    // DOS holds a path in 79 characters; a longer one is a path it cannot find.
    if (ListPath.Length() > PathStr::MaxLength) {
        SearchError = static_cast<uint16_t>(DosError::PathNotFound);
        return;
    }
    DosSetDta(&found);
    SearchError = static_cast<uint16_t>(DosFindFirst(ListPath.View(), SearchAllEntries));
    while (SearchError == 0) {
        // Find-first and find-next hand back "." and ".." in every subdirectory.
        if (found.Name[0] != '.') {
            if (DirCount == DirListCapacity) break;  // the list is full: show the first ones
            ++DirCount;
            FilledEntries = std::max(FilledEntries, DirCount);
            DirEntry& entry = DirList[static_cast<std::size_t>(DirCount)];
            entry.Name = std::string_view(found.Name, strnlen(found.Name, sizeof found.Name));
            entry.Time = static_cast<int32_t>((static_cast<uint32_t>(found.Date) << 16) | found.Time);
            entry.Size = static_cast<int32_t>(found.Size);
            entry.Attr = found.Attr;
        }
        SearchError = static_cast<uint16_t>(DosFindNext());
    }
}

// Quicksort on the middle entry; equal keys stop both scans and are exchanged.
void SortDirList(DirEntry* entries, int16_t lo, int16_t hi) {
    if (hi <= lo) return;
    int i = lo;
    int j = hi;
    const DirEntry pivot = entries[(lo + hi) / 2];
    do {
        while (Less(entries[i], pivot)) ++i;
        while (Less(pivot, entries[j])) --j;
        if (i <= j) {
            std::swap(entries[i], entries[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) SortDirList(entries, lo, static_cast<int16_t>(j));
    if (i < hi) SortDirList(entries, static_cast<int16_t>(i), hi);
}
