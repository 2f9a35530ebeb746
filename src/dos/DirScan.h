#pragma once
// The directory list behind the file picker: scan, sort order and sort.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/PString.h"

struct DirEntry {
    EntryNameStr Name;
    int32_t Time = 0;  // packed DOS date (high word) and time (low word)
    int32_t Size = 0;
    uint8_t Attr = 0;
};

inline constexpr int DirListCapacity = 2000;

// Entries are numbered 1..DirListCapacity; index 0 is not used.
extern std::array<DirEntry, DirListCapacity + 1> DirList;
extern int16_t DirCount;
// Held whole, typed lines included: a pattern longer than the 79 characters DOS takes is
// answered by the scan as a path DOS cannot find, never cut to another one.
extern LongStr ListPath;
extern char SortKey;
extern uint16_t SearchError;

void InitDirSort();
void SetSortKey(char key);
void NormalizePath(std::string_view path);
void ScanDirectory();
void SortDirList(DirEntry* entries, int16_t lo, int16_t hi);
