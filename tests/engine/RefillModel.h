#pragma once
// For the refill's tests: the refill worked out on the whole input at once, in the plainest
// terms (lines, then what each line is, then paragraphs, then words).

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryUtf8.h"
#include "common/JoinFill.h"

namespace refill_model {

struct Char {
    std::string Bytes;
    int Columns = 1;
    bool IsBlank() const { return Bytes == " "; }
    bool IsTab() const { return Bytes == "\t"; }
    bool Is(char c) const { return Bytes.size() == 1 && Bytes[0] == c; }
};
using Chars = std::vector<Char>;

// The input's lines as passed characters. A DOS text's lines end at CR (an LF is dropped); in
// LF-only text the file layer hands a line end as CR LF, and any other CR is the file's
// own and dropped. A tab stays a tab here; the other bytes below 32 are dropped, and so
// are the bytes from 128 up unless the text is UTF-8. In UTF-8 text the characters and
// their columns are the library's, and its C1 controls are dropped.
inline std::vector<Chars> Lines(std::string_view input, bool lfOnly, bool utf8) {
    std::vector<Chars> lines;
    Chars line;
    bool open = false;
    for (std::size_t i = 0; i < input.size();) {
        const auto c = static_cast<uint8_t>(input[i]);
        if (c == '\r' && (!lfOnly || (i + 1 < input.size() && input[i + 1] == '\n'))) {
            lines.push_back(line);
            line.clear();
            open = false;
            i += lfOnly ? 2 : 1;
            continue;
        }
        if (c >= 128) {
            const LibraryChar ch = utf8 ? LibraryCharAt(input.substr(i)) : LibraryChar{};
            if (ch.Readable && !ch.Control) {
                line.push_back({std::string(input.substr(i, ch.Bytes)), ch.Columns});
                open = true;
            }
            i += ch.Bytes;
            continue;
        }
        if (c == '\t' || c >= 32) {
            line.push_back({std::string(1, static_cast<char>(c)), 1});
            open = true;
        }
        ++i;
    }
    if (open) lines.push_back(line);
    return lines;
}

inline std::string BytesOf(const Chars& chars) {
    std::string bytes;
    for (const Char& ch : chars) bytes += ch.Bytes;
    return bytes;
}

// Where a line's text begins for the lines kept as they are: behind every blank, tab and
// quote mark at its start.
inline std::size_t KeptTextStart(const Chars& chars) {
    std::size_t at = 0;
    while (at < chars.size() && (chars[at].IsBlank() || chars[at].IsTab() || chars[at].Is('>'))) ++at;
    return at;
}

inline std::size_t RunAt(const Chars& chars, std::size_t at, char c) {
    std::size_t run = 0;
    while (at + run < chars.size() && chars[at + run].Is(c)) ++run;
    return run;
}

// A comment mark at at: a run of one of # ; % (one or more), / or - (two or more), or *
// inside a block comment. Its length, or 0 for none.
inline std::size_t CommentMarkAt(const Chars& chars, std::size_t at, bool blockComment) {
    const char mark = at < chars.size() && chars[at].Bytes.size() == 1 ? chars[at].Bytes[0] : 0;
    const bool markChar = mark == '#' || mark == ';' || mark == '%' || mark == '/' || mark == '-' ||
                          (mark == '*' && blockComment);
    const std::size_t run = markChar ? RunAt(chars, at, mark) : 0;
    return run >= (mark == '/' || mark == '-' ? 2u : 1u) ? run : 0;
}

inline bool HoldsCommentEnd(const Chars& chars, std::size_t from) {
    for (std::size_t i = from; i + 1 < chars.size(); ++i) {
        if (chars[i].Is('*') && chars[i + 1].Is('/')) return true;
    }
    return false;
}

// The states that lines kept as they are leave for the lines after them.
struct KeptState {
    bool Fence = false;
    char FenceChar = 0;
    std::size_t FenceRun = 0;
    bool Signature = false;
    bool BlockComment = false;
};

// Three or more of one of the rule's marks from at to the line's end, blanks between them
// allowed, nothing else.
inline bool IsRule(const Chars& chars, std::size_t at) {
    const char first = at < chars.size() && chars[at].Bytes.size() == 1 ? chars[at].Bytes[0] : 0;
    if (first == 0 || std::string_view("-=_*~+#").find(first) == std::string_view::npos) return false;
    std::size_t marks = 0;
    for (std::size_t i = at; i < chars.size(); ++i) {
        if (chars[i].Is(first)) {
            ++marks;
        } else if (!chars[i].IsBlank() && !chars[i].IsTab()) {
            return false;
        }
    }
    return marks >= 3;
}

// Whether the line is kept as it is, the state moved on by it.
inline bool KeptLine(const Chars& chars, KeptState& state) {
    if (state.Signature) return true;
    const std::size_t text = KeptTextStart(chars);
    const char first = text < chars.size() && chars[text].Bytes.size() == 1 ? chars[text].Bytes[0] : 0;
    if (state.Fence) {
        if (first == state.FenceChar && RunAt(chars, text, first) >= state.FenceRun) state.Fence = false;
        return true;
    }
    if (BytesOf(chars) == "-- ") {
        state.Signature = true;
        return true;
    }
    if (state.BlockComment && HoldsCommentEnd(chars, text)) {
        state.BlockComment = false;
        return true;
    }
    if ((first == '`' || first == '~') && RunAt(chars, text, first) >= 3) {
        state = {true, first, RunAt(chars, text, first), false, state.BlockComment};
        return true;
    }
    if (first == '|') return true;
    if (IsRule(chars, text)) return true;
    // A comment mark with a rule behind it, where no quote mark stands: a banner.
    bool quoted = false;
    for (std::size_t i = 0; i < text; ++i) quoted = quoted || chars[i].Is('>');
    const std::size_t run = CommentMarkAt(chars, text, state.BlockComment);
    if (!quoted && run > 0 && text + run < chars.size() &&
        (chars[text + run].IsBlank() || chars[text + run].IsTab())) {
        std::size_t rule = text + run;
        while (rule < chars.size() && (chars[rule].IsBlank() || chars[rule].IsTab())) ++rule;
        if (IsRule(chars, rule)) return true;
    }
    if (first == '/' && text + 1 < chars.size() && chars[text + 1].Is('*')) {
        if (!HoldsCommentEnd(chars, text + 2)) state.BlockComment = true;
        return true;
    }
    return false;
}

struct Line {
    std::string Prefix;       // with the one blank behind its last '>' or its comment mark
    std::string EmptyPrefix;  // up to its last '>' or the end of its comment mark
    int Depth = 0;
    bool Comment = false;
    int Blanks = 0;  // leading blanks behind the prefix
    bool ListItem = false;
    int MarkColumns = 0;  // the mark and the blanks behind it
    Chars Text;           // without leading and trailing blanks
};

// Before the line's text a tab moves to the next multiple of 8 columns from the line's
// start; anywhere else it is a blank.
inline Chars TabsExpanded(const Chars& chars) {
    Chars out;
    std::size_t i = 0;
    for (; i < chars.size(); ++i) {
        const Char& ch = chars[i];
        if (ch.IsTab()) {
            do {
                out.push_back({" ", 1});
            } while (out.size() % 8 != 0);
        } else if (ch.IsBlank() || (ch.Is('>') && out.size() + 2 <= 255)) {
            out.push_back(ch);
        } else {
            break;
        }
    }
    for (; i < chars.size(); ++i) out.push_back(chars[i].IsTab() ? Char{" ", 1} : chars[i]);
    return out;
}

inline Line Parse(const Chars& original, bool blockComment) {
    const Chars chars = TabsExpanded(original);
    Line line;
    std::size_t quoteEnd = 0;
    for (std::size_t at = 0;;) {
        std::size_t k = at;
        while (k < chars.size() && chars[k].IsBlank()) ++k;
        // Quote marks past the first 253 bytes no longer fit the prefix: they are text.
        if (k < chars.size() && chars[k].Bytes == ">" && k + 2 <= 255) {
            ++line.Depth;
            at = quoteEnd = k + 1;
            continue;
        }
        break;
    }
    for (std::size_t i = 0; i < quoteEnd; ++i) line.EmptyPrefix += chars[i].Bytes;
    std::size_t from = quoteEnd;
    // A comment mark, where no quote marks stand, then a blank or the line's end.
    if (line.Depth == 0) {
        std::size_t k = 0;
        while (k < chars.size() && chars[k].IsBlank()) ++k;
        const std::size_t run = CommentMarkAt(chars, k, blockComment);
        const bool ends = k + run == chars.size() || chars[k + run].IsBlank();
        if (run > 0 && ends && k + run + 2 <= 255) {
            line.Comment = true;
            for (std::size_t i = 0; i < k + run; ++i) line.EmptyPrefix += chars[i].Bytes;
            from = k + run;
        }
    }
    line.Prefix = line.EmptyPrefix;
    if ((line.Depth > 0 || line.Comment) && from < chars.size() && chars[from].IsBlank()) {
        line.Prefix += ' ';
        ++from;
    }
    while (from < chars.size() && chars[from].IsBlank()) {
        ++line.Blanks;
        ++from;
    }
    std::size_t to = chars.size();
    while (to > from && chars[to - 1].IsBlank()) --to;
    line.Text.assign(chars.begin() + static_cast<std::ptrdiff_t>(from),
                     chars.begin() + static_cast<std::ptrdiff_t>(to));

    // A list mark: - * + or up to nine digits and . or ), then a blank; inside a block
    // comment a * is a comment mark instead.
    std::size_t m = from;
    const bool starIsMark = blockComment && !line.Comment && line.Depth == 0;
    if (m < chars.size() && (chars[m].Is('-') || (chars[m].Is('*') && !starIsMark) || chars[m].Is('+'))) {
        ++m;
    } else {
        std::size_t digits = 0;
        while (m < chars.size() && chars[m].Bytes.size() == 1 &&
               std::isdigit(static_cast<uint8_t>(chars[m].Bytes[0])) && digits < 9) {
            ++m;
            ++digits;
        }
        const bool closed =
            digits > 0 && m < chars.size() && (chars[m].Bytes == "." || chars[m].Bytes == ")");
        m = closed ? m + 1 : from;
    }
    if (m > from && m < chars.size() && chars[m].IsBlank()) {
        line.ListItem = true;
        std::size_t b = m;
        while (b < chars.size() && chars[b].IsBlank() && b - from < 265) ++b;
        line.MarkColumns = static_cast<int>(b - from);
    }
    return line;
}

inline std::string Blanks(int count) {
    return std::string(static_cast<std::size_t>(std::min(count, 255)), ' ');
}

// Whether the text spaces its sentences with two blanks: somewhere in its first block a
// '.', '!' or '?', none or more closing marks, exactly two blanks (or tabs) and a character
// that is no blank.
inline bool IsCloser(std::string_view text, std::size_t at, std::size_t& bytes) {
    if (at < text.size() && std::string_view(")]\"'").find(text[at]) != std::string_view::npos) {
        bytes = 1;
        return true;
    }
    const std::string_view rest = text.substr(std::min(at, text.size()));
    bytes = 3;
    return rest.starts_with("\xE2\x80\x99") || rest.starts_with("\xE2\x80\x9D");
}

inline bool SpacesSentences(std::string_view window) {
    for (std::size_t i = 0; i < window.size(); ++i) {
        if (window[i] != '.' && window[i] != '!' && window[i] != '?') continue;
        std::size_t j = i + 1;
        for (std::size_t bytes = 0; IsCloser(window, j, bytes);) j += bytes;
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        if (j + 2 < window.size() && blank(window[j]) && blank(window[j + 1]) &&
            static_cast<uint8_t>(window[j + 2]) > ' ') {
            return true;
        }
    }
    return false;
}

// The line's last word ends a sentence: '.', '!' or '?' and none or more closing marks.
inline bool EndsSentence(const Chars& text) {
    std::size_t end = text.size();
    auto closes = [](const Char& ch) {
        return ch.Is(')') || ch.Is(']') || ch.Is('"') || ch.Is('\'') || ch.Bytes == "\xE2\x80\x99" ||
               ch.Bytes == "\xE2\x80\x9D";
    };
    while (end > 0 && closes(text[end - 1])) --end;
    return end > 0 && (text[end - 1].Is('.') || text[end - 1].Is('!') || text[end - 1].Is('?'));
}

// The units of a paragraph's text as the fills place them, words and the runs of wide
// characters between two breaks inside them: each with its bytes, its columns, the blanks
// before it and where in the text it begins. Inside a word a wide character that follows a
// wide one (zero-width characters between them belong to the first) begins a unit of its
// own, with no blank before it.
struct Unit {
    std::string Bytes;
    int Columns = 0;
    int BlanksBefore = 0;
    std::size_t Start = 0;
};

inline std::vector<Unit> PlacedUnits(const Chars& text) {
    std::vector<Unit> placed;
    std::size_t i = 0;
    while (i < text.size()) {
        int blanks = 0;
        while (i < text.size() && text[i].IsBlank()) {
            ++blanks;
            ++i;
        }
        std::size_t end = i;
        while (end < text.size() && !text[end].IsBlank()) ++end;
        for (bool firstUnit = true; i < end; firstUnit = false) {
            Unit unit{"", 0, firstUnit ? blanks : 0, i};
            bool wide = false;
            do {
                unit.Bytes += text[i].Bytes;
                unit.Columns += text[i].Columns;
                if (text[i].Columns != 0) wide = text[i].Columns == 2;
                ++i;
            } while (i < end && !(wide && text[i].Columns == 2));
            placed.push_back(unit);
        }
    }
    return placed;
}

// Greedy fill: a unit goes on the line with the blanks before it when it fits, or else
// begins the next line; a word is never cut, and one that fits on no line stands alone on
// its own, past the width.
// glue: where the word behind a list item's mark begins, which stays on the mark's line
// whatever its width while a blank behind the mark fits there; npos for none.
inline void Layout(std::string& out, const Chars& text, const std::string& firstLead,
                   const std::string& nextLead, int width, std::size_t glue = std::string::npos) {
    std::string line = firstLead;
    int col = static_cast<int>(firstLead.size());
    bool hasUnit = false;
    for (const Unit& unit : PlacedUnits(text)) {
        const int before = unit.BlanksBefore;
        const bool behindMark = glue != std::string::npos && unit.Start >= glue;
        if (behindMark) glue = std::string::npos;
        const bool glued = behindMark && col < width;
        if (glued && hasUnit) {
            line += std::string(static_cast<std::size_t>(std::min(before, width - col)), ' ');
            col += std::min(before, width - col);
        } else if (hasUnit && col + before + unit.Columns > width) {
            out += line + "\r\n";
            line = nextLead;
            col = static_cast<int>(nextLead.size());
        } else if (hasUnit) {
            line += std::string(static_cast<std::size_t>(before), ' ');
            col += before;
        }
        line += unit.Bytes;
        col += unit.Columns;
        hasUnit = true;
    }
    out += line + "\r\n";
}

// The units the even fill places: those placed, a list item's mark and the first unit at
// or past where its blanks end (past them when the head took fewer of the blanks than the
// line has) made one.
inline std::vector<Unit> Units(const Chars& text, std::size_t glue) {
    std::vector<Unit> units;
    for (const Unit& unit : PlacedUnits(text)) {
        if (glue != std::string::npos && unit.Start >= glue && !units.empty()) {
            glue = std::string::npos;
            Unit& mark = units.back();
            mark.Bytes += std::string(static_cast<std::size_t>(unit.BlanksBefore), ' ') + unit.Bytes;
            mark.Columns += unit.BlanksBefore + unit.Columns;
        } else {
            units.push_back(unit);
        }
    }
    return units;
}

// Even fill, by the plainest dynamic program: the least cost of the lines from each unit on,
// over every line that could begin there, then from the first unit on the longest line that
// keeps to the least cost. A line's cost is the square of the columns it leaves short of the
// width; a unit wider than its columns left stands alone for nothing; the last line is free unless
// it holds one unit alone and is not the paragraph's first. unwrap: every paragraph on one
// line, whatever its length.
inline void EvenLayout(std::string& out, const Chars& text, const std::string& firstLead,
                       const std::string& nextLead, int width, std::size_t glue, bool unwrap) {
    const std::vector<Unit> units = Units(text, glue);
    const std::size_t n = units.size();
    if (n == 0) {
        // A lead with nothing behind it is no line.
        return;
    }
    auto lead = [&](std::size_t from) -> const std::string& { return from == 0 ? firstLead : nextLead; };
    auto lineWidth = [&](std::size_t from, std::size_t to) {
        int columns = static_cast<int>(lead(from).size());
        for (std::size_t u = from; u < to; ++u)
            columns += (u == from ? 0 : units[u].BlanksBefore) + units[u].Columns;
        return columns;
    };
    constexpr int64_t none = -1;
    auto cost = [&](std::size_t from, std::size_t to) -> int64_t {
        const int columns = lineWidth(from, to);
        const bool alone = to == from + 1;
        if (alone && units[from].Columns > width - static_cast<int>(lead(from).size())) return 0;
        if (columns > width) return none;
        if (to == n && (!alone || from == 0)) return 0;
        return int64_t{width - columns} * (width - columns);
    };
    std::vector<int64_t> least(n + 1, 0);
    if (!unwrap) {
        for (std::size_t from = n; from-- > 0;) {
            least[from] = none;
            for (std::size_t to = from + 1; to <= n; ++to) {
                const int64_t line = cost(from, to);
                // Every longer line is wider still.
                if (line == none) break;
                if (least[from] == none || line + least[to] < least[from]) least[from] = line + least[to];
            }
        }
    }
    for (std::size_t from = 0; from < n;) {
        std::size_t to = unwrap ? n : from + 1;
        for (std::size_t end = n; !unwrap && end > from; --end) {
            const int64_t line = cost(from, end);
            if (line != none && line + least[end] == least[from]) {
                to = end;
                break;
            }
        }
        std::string bytes = lead(from);
        for (std::size_t u = from; u < to; ++u) {
            if (u != from) bytes += std::string(static_cast<std::size_t>(units[u].BlanksBefore), ' ');
            bytes += units[u].Bytes;
        }
        out += bytes + "\r\n";
        from = to;
    }
}

}  // namespace refill_model

// The refill tells a line kept as it is from the block that holds the line's start: a line
// longer than a block is told from the part the block holds, where the model sees all of
// it. The smallest block that holds each of the input's lines whole, its line end included.
inline std::size_t BlockForLongestLine(std::string_view input, bool lfOnly) {
    const std::string_view lineEnd = lfOnly ? "\r\n" : "\r";
    std::size_t longest = 0;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find(lineEnd, start), input.size());
        longest = std::max(longest, end - start);
        start = end + lineEnd.size();
    }
    return longest + 3;
}

// The refill of the whole input. Lines kept as they are go out as they came; every
// paragraph after the file's first refilled one begins with the indent; the lines after a
// paragraph's first take the second line's leading blanks, or a one-line list item's hang,
// or the first line's own. firstBlock: how much of the input the first block holds, which
// tells the sentence spacing.
inline std::string RefillModel(std::string_view input, int width, int indent, bool utf8, bool lfOnly,
                               std::size_t firstBlock = 65535, JoinFill fill = JoinFill::Greedy) {
    using namespace refill_model;
    width = std::clamp(width, indent + 1, 255);
    const bool spaced = SpacesSentences(input.substr(0, std::min(firstBlock, input.size())));
    std::string out;
    bool open = false;
    bool anyParagraph = false;
    Line first;
    Chars text;
    int lines = 0;
    int secondBlanks = 0;
    int prevBlanks = 0;
    int paraIndent = 0;
    bool prevEnds = false;
    auto close = [&] {
        if (!open) return;
        open = false;
        const int next = lines >= 2       ? secondBlanks
                         : first.ListItem ? paraIndent + std::min(first.Blanks, 255) + first.MarkColumns
                                          : first.Blanks;
        const std::size_t glue =
            first.ListItem && first.Text.size() > static_cast<std::size_t>(first.MarkColumns)
                ? static_cast<std::size_t>(first.MarkColumns)
                : std::string::npos;
        const std::string firstLead =
            first.Prefix + std::string(static_cast<std::size_t>(paraIndent), ' ') + Blanks(first.Blanks);
        if (fill == JoinFill::Greedy) {
            Layout(out, text, firstLead, first.Prefix + Blanks(next), width, glue);
        } else {
            EvenLayout(out, text, firstLead, first.Prefix + Blanks(next), width, glue,
                       fill == JoinFill::Unwrap);
        }
    };
    KeptState kept;
    for (const Chars& chars : Lines(input, lfOnly, utf8)) {
        const bool blockComment = kept.BlockComment;
        if (KeptLine(chars, kept)) {
            close();
            out += BytesOf(chars) + "\r\n";
            continue;
        }
        const Line line = Parse(chars, blockComment);
        if (line.Text.empty()) {
            close();
            out += line.EmptyPrefix + "\r\n";
            continue;
        }
        const bool samePrefix = line.Comment == first.Comment && line.Depth == first.Depth &&
                                (!line.Comment || line.EmptyPrefix == first.EmptyPrefix);
        if (open && samePrefix && !line.ListItem && (lines == 1 || line.Blanks == prevBlanks)) {
            if (lines == 1) secondBlanks = line.Blanks;
            ++lines;
            text.insert(text.end(), prevEnds ? 2 : 1, Char{" ", 1});
            text.insert(text.end(), line.Text.begin(), line.Text.end());
        } else {
            close();
            open = true;
            first = line;
            text = line.Text;
            lines = 1;
            paraIndent = anyParagraph ? indent : 0;
            anyParagraph = true;
        }
        prevBlanks = line.Blanks;
        prevEnds = spaced && EndsSentence(line.Text);
    }
    close();
    return out;
}
