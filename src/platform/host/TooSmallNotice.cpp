/*
 * Words the message for a terminal that is too small, trying four wordings from the longest to the
 * shortest and returning the first whose wrapped lines fit the height. Wrapping keeps each line
 * within the width, so only the number of lines decides.
 */
#include "platform/host/TooSmallNotice.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Lines of at most width characters, broken at blanks; a word longer than a line is cut
// across lines.
std::vector<std::string> Wrap(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        // After the last word this is one past the end of text, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line.append(" ").append(word);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A piece of exactly width characters stays in word, so the line begun below is not empty:
        // at width 4, "80x24/40x10" gives "80x2", "4/40" and "x10".
        while (word.size() > width) {
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        line = std::string(word);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::vector<std::string> TooSmallNotice(int neededColumns, int neededRows, int columns, int rows) {
    // Wrap needs a width of at least 1: at 0 its cutting loop would remove nothing and never end.
    if (columns <= 0 || rows <= 0) return {};
    const std::string need = std::to_string(neededColumns) + " x " + std::to_string(neededRows);
    const std::string have = std::to_string(columns) + " x " + std::to_string(rows);
    const std::string needShort = std::to_string(neededColumns) + "x" + std::to_string(neededRows);
    const std::string haveShort = std::to_string(columns) + "x" + std::to_string(rows);
    const std::array forms = {
        "Kelvo needs a terminal of " + need + "; this one is " + have + ".",
        "Needs " + need + "; is " + have + ".",
        "Needs " + needShort + ", is " + haveShort,
        needShort + "/" + haveShort,
    };
    const auto width = static_cast<std::size_t>(columns);
    const auto height = static_cast<std::size_t>(rows);
    std::vector<std::string> lines;
    for (const std::string& form : forms) {
        lines = Wrap(form, width);
        if (lines.size() <= height) return lines;
    }
    // Here lines holds the last form, still too tall, so this only drops its tail: on 4 columns by
    // 2 rows, "80x24/4x2" keeps "80x2" and "4/4x".
    lines.resize(height);
    return lines;
}
