#pragma once
// Where the file picker's list stands on the screen, for the tests that read it.

namespace dialogs_e2e {

// The list window: frame columns 28 to 73, rows 5 to 19; 13 rows inside from column 29.
inline constexpr int ListLeft = 28;
inline constexpr int ListWidth = 46;
inline constexpr int FirstRow = 6;
inline constexpr int PageRows = 13;
inline constexpr int NameColumn = 29;
inline constexpr int InsideWidth = 44;
inline constexpr int ListAttr = 31;  // bright white on blue
inline constexpr int BarAttr = 113;  // blue on light grey

}  // namespace dialogs_e2e
