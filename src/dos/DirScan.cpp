// Placeholder
#include "dos/DirScan.h"
std::array<DirEntry, DirListCapacity + 1> DirList;
int16_t DirCount = 0;
PathStr ListPath;
char SortKey = 'N';
uint16_t SearchError = 0;
void InitDirSort() {}
void SetSortKey(char) {}
void NormalizePath(std::string_view) {}
void ScanDirectory() {}
void SortDirList(DirEntry*, int16_t, int16_t) {}
