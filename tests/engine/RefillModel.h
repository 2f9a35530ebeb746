#pragma once
// For the refill's tests: the refill worked out on the whole input at once, in the plainest
// terms (lines, then paragraphs, then words).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Utf8Chars.h"

namespace refill_model {

struct Char {
    std::string Bytes;
    int Columns = 1;
    bool IsBlank() const { return Bytes == " "; }
};
using Chars = std::vector<Char>;

// The input's lines as kept characters. A DOS text's lines end at CR (an LF is dropped); in
// LF-only text the file layer hands a line end as CR LF, and any other CR is the file's
// own and dropped. A tab reads as a blank; the other bytes below 32 are dropped, and so
// are the bytes from 128 up unless the text is UTF-8.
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
            std::size_t bytes = 1;
            if (utf8) {
                const Utf8::Char ch =
                    Utf8::NextChar(reinterpret_cast<const uint8_t*>(input.data()) + i, input.size() - i);
                if (ch.Bytes != 0) bytes = ch.Bytes;
                if (ch.Bytes != 0 && ch.Kept) {
                    line.push_back({std::string(input.substr(i, bytes)), ch.Columns});
                    open = true;
                }
            }
            i += bytes;
            continue;
        }
        if (c == '\t')
            line.push_back({" ", 1});
        else if (c >= 32)
            line.push_back({std::string(1, static_cast<char>(c)), 1});
        open = open || c == '\t' || c >= 32;
        ++i;
    }
    if (open) lines.push_back(line);
    return lines;
}

struct Line {
    std::string Prefix;       // with the one blank behind its last '>'
    std::string EmptyPrefix;  // up to its last '>'
    int Depth = 0;
    int Blanks = 0;  // leading blanks behind the prefix
    bool ListItem = false;
    int MarkColumns = 0;  // the mark and the blanks behind it
    Chars Text;           // without leading and trailing blanks
};

inline Line Parse(const Chars& chars) {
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
    line.Prefix = line.EmptyPrefix;
    if (line.Depth > 0 && from < chars.size() && chars[from].IsBlank()) {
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

    // A list mark: - * + or up to nine digits and . or ), then a blank.
    std::size_t m = from;
    if (m < chars.size() && (chars[m].Bytes == "-" || chars[m].Bytes == "*" || chars[m].Bytes == "+")) {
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

// Greedy fill: a word goes on the line with the blanks before it when it fits; a word that
// fits on no line is cut where the line ends, a character at least on every line.
inline void Layout(std::string& out, const Chars& text, const std::string& firstLead,
                   const std::string& nextLead, int width) {
    std::string line = firstLead;
    int col = static_cast<int>(firstLead.size());
    bool hasWord = false;
    bool hasChar = false;
    auto newLine = [&] {
        out += line + "\r\n";
        line = nextLead;
        col = static_cast<int>(nextLead.size());
        hasWord = hasChar = false;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        int blanks = 0;
        while (i < text.size() && text[i].IsBlank()) {
            ++blanks;
            ++i;
        }
        std::size_t end = i;
        int wordCols = 0;
        while (end < text.size() && !text[end].IsBlank()) wordCols += text[end++].Columns;
        if (hasWord) {
            if (col + blanks + wordCols <= width) {
                line += std::string(static_cast<std::size_t>(blanks), ' ');
                col += blanks;
                for (; i < end; ++i) line += text[i].Bytes;
                col += wordCols;
                continue;
            }
            newLine();
        }
        for (bool first = true; i < end; first = false) {
            const Char& ch = text[i];
            const bool fits = (!first && hasChar && ch.Columns == 0) || col + ch.Columns <= width;
            if (fits || !hasChar) {
                line += ch.Bytes;
                col += ch.Columns;
                hasChar = true;
                ++i;
            } else {
                newLine();
                first = true;
            }
        }
        hasWord = true;
    }
    out += line + "\r\n";
}

}  // namespace refill_model

// The refill of the whole input. Every paragraph after the file's first begins with the
// indent; the lines after a paragraph's first take the second line's leading blanks, or a
// one-line list item's hang, or the first line's own.
inline std::string RefillModel(std::string_view input, int width, int indent, bool utf8, bool lfOnly) {
    using namespace refill_model;
    width = std::clamp(width, indent + 1, 255);
    std::string out;
    bool open = false;
    bool anyParagraph = false;
    Line first;
    Chars text;
    int lines = 0;
    int secondBlanks = 0;
    int prevBlanks = 0;
    int paraIndent = 0;
    auto close = [&] {
        if (!open) return;
        open = false;
        const int next = lines >= 2       ? secondBlanks
                         : first.ListItem ? paraIndent + std::min(first.Blanks, 255) + first.MarkColumns
                                          : first.Blanks;
        Layout(out, text,
               first.Prefix + std::string(static_cast<std::size_t>(paraIndent), ' ') + Blanks(first.Blanks),
               first.Prefix + Blanks(next), width);
    };
    for (const Chars& chars : Lines(input, lfOnly, utf8)) {
        const Line line = Parse(chars);
        if (line.Text.empty()) {
            close();
            out += line.EmptyPrefix + "\r\n";
            continue;
        }
        if (open && line.Depth == first.Depth && !line.ListItem &&
            (lines == 1 || line.Blanks == prevBlanks)) {
            if (lines == 1) secondBlanks = line.Blanks;
            ++lines;
            text.push_back({" ", 1});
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
    }
    close();
    return out;
}
