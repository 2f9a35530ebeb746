#pragma once
// Where the preview window of -p stands on the screen (rows 16 to 24, the frame's two rows
// included) and the text of the seven rows inside it, as the e2e tests of the preview read
// them.

#include <string>
#include <vector>

#include "Harness.h"

namespace dialogs_e2e {

inline constexpr int PreviewTopRow = 16;
inline constexpr int PreviewBottomRow = 24;

// The seven rows inside the frame, columns 2 to 79, trailing blanks cut.
inline std::vector<std::string> PreviewRows(const KelvoTerminal& term) {
    std::vector<std::string> rows;
    for (int row = PreviewTopRow + 1; row < PreviewBottomRow; ++row) {
        std::string text = term.Text(row, 2, 78);
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

}  // namespace dialogs_e2e
