#pragma once
// For the engine's tests: the reflow worked out on the whole input at once, in the
// plainest terms, and the streaming loop around Reformatter::ProcessBlock.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BlockRun.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/RunningText.h"

// The scans this processor runs, each of which the fast path must get right.
inline std::vector<ScanPath> RunnableScanPaths() {
    std::vector<ScanPath> paths;
    for (const ScanPath path : AllScanPaths) {
        if (ScanPathRuns(path)) paths.push_back(path);
    }
    return paths;
}

// Every CR ends a paragraph; the bytes in drop vanish; a line is cut after its last blank
// once it reaches the length, or hard when it has none; later paragraphs begin with the
// indent; text that no CR ended is closed with CR LF.
inline std::string ReflowModelDropping(std::string_view input, std::size_t wrap, std::size_t indent,
                                       const std::bitset<256>& drop) {
    const std::string indentText(indent, ' ');
    std::string out;
    std::string line;
    std::size_t breakPos = 0;
    std::size_t inputChars = 0;  // characters of line that came from the input
    for (const char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        if (drop.test(c)) continue;
        line += ch;
        ++inputChars;
        if (c == '\r') {
            out += line + "\n";
            line = indentText;
            breakPos = 0;
            inputChars = 0;
            continue;
        }
        if (c == ' ') breakPos = line.size();
        if (line.size() == wrap) {
            if (breakPos == 0) breakPos = wrap;
            out += line.substr(0, breakPos) + "\r\n";
            line.erase(0, breakPos);
            inputChars = line.size();
            breakPos = 0;
        }
    }
    if (inputChars > 0) out += line + "\r\n";
    return out;
}

// The program's own set: only CR and 32..127 count.
inline std::string ReflowModel(std::string_view input, std::size_t wrap, std::size_t indent) {
    std::bitset<256> drop;
    for (int c = 0; c < 256; ++c) drop.set(static_cast<std::size_t>(c), c != '\r' && (c < 32 || c >= 128));
    return ReflowModelDropping(input, wrap, indent, drop);
}

// Empty when both texts are equal; otherwise where they part, with a little of each, so
// that a failure on a long text stays readable.
inline std::string Difference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return {};
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(parted.first - actual.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    auto excerpt = [from](const std::string& s) {
        std::string shown;
        for (const char c : s.substr(std::min(from, s.size()), 80)) {
            shown += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
        }
        return shown;
    };
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(at) + "\n  actual:   " + excerpt(actual) +
           "\n  expected: " + excerpt(expected);
}

// The streaming loop around the reformatter. dropSet, when given, takes the place of its
// own; path is the scan its fast path takes; utf8 reads the input as UTF-8 text.
inline std::string ReflowInBlocks(std::string_view input, int16_t wrap, uint16_t indent, uint16_t bufSize,
                                  BlockRunStats* stats = nullptr, const std::bitset<256>* dropSet = nullptr,
                                  ScanPath path = BestScanPath(), bool utf8 = false) {
    Reformatter filter;
    filter.SetupReflow(wrap, indent, utf8);
    if (dropSet != nullptr) filter.DropSet = *dropSet;
    filter.Path = path;
    return RunInBlocks(filter, input, bufSize, stats);
}

// Text with what makes reflow hard: words of every length (some longer than any line),
// runs of blanks, empty lines, CR without LF, LF without CR, tabs, NUL, the end-of-file
// mark, DEL and bytes from 128 up; with or without a line end at the very end.
inline std::string RandomText(std::mt19937& random, std::size_t approxBytes) {
    std::string text;
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    while (text.size() < approxBytes) {
        const int kind = pick(0, 99);
        if (kind < 55) {
            const int letters = pick(0, 19) == 0 ? pick(60, 600) : pick(1, 12);
            for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + pick(0, 25));
        } else if (kind < 75) {
            text.append(static_cast<std::size_t>(pick(0, 5) == 0 ? pick(2, 6) : 1), ' ');
        } else if (kind < 85) {
            text += "\r\n";
        } else if (kind < 88) {
            text += '\r';
        } else if (kind < 90) {
            text += '\n';
        } else if (kind < 92) {
            text += "\r\n\r\n";
        } else {
            static constexpr char odd[] = {'\t', '\0', 26, 127, '\x82', '\xe9', '\xff', 12};
            text += odd[pick(0, 7)];
        }
    }
    if (pick(0, 1) == 0) text += "\r\n";
    return text;
}

// Line lengths across the whole range the dialog accepts, with the long ones above 127
// well represented.
inline int16_t RandomWrap(std::mt19937& random) {
    const int band = std::uniform_int_distribution<int>(0, 2)(random);
    const int lo = band == 0 ? 11 : band == 1 ? 40 : 128;
    const int hi = band == 0 ? 40 : band == 1 ? 127 : 255;
    return static_cast<int16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
}
