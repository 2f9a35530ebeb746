#pragma once
// Where the preview window of -p stands on the screen (rows 16 to 24, the frame's two rows
// included), the text of the seven rows inside it, and an output's first lines as those rows
// show them, as the e2e tests of the preview read them.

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

// The output's first seven lines as the preview shows them: a line of more than 78
// characters cut to 77 and », trailing blanks cut.
inline std::vector<std::string> ShownOutput(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (lines.size() < 7 && from < output.size()) {
        std::size_t end = output.find('\n', from);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> chars;
        for (std::size_t at = 0; at < line.size();) {
            std::size_t next = at + 1;
            while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
            chars.push_back(line.substr(at, next - at));
            at = next;
        }
        if (chars.size() > 78) {
            chars.resize(77);
            chars.push_back("\u00BB");
        }
        std::string shown;
        for (const std::string& c : chars) shown += c;
        shown.erase(shown.find_last_not_of(' ') + 1);  // as the rows are read
        lines.push_back(shown);
        from = end + 1;
    }
    while (lines.size() < 7) lines.emplace_back();
    return lines;
}

}  // namespace dialogs_e2e
