#pragma once
// For the engine's tests: the reflow of UTF-8 text worked out on the whole input at once,
// in the plainest terms, beside the reflow of bytes in ReflowModel.h.

#include <cstddef>
#include <string>
#include <string_view>

#include "LibraryUtf8.h"

// A character is what the library reads as one (a byte it cannot read is dropped alone),
// the controls it names are dropped but CR and DEL, its columns are the library's width
// past ASCII, and a line ends when the next character that takes a column, or a CR, finds
// its columns or its bytes (maxLineBytes) used up.
inline std::string ColumnsModel(std::string_view input, std::size_t wrap, std::size_t indent,
                                std::size_t maxLineBytes) {
    std::string out;
    std::string line;
    std::size_t columns = 0;
    std::size_t breakPos = 0;
    std::size_t breakColumns = 0;
    bool fromInput = false;
    auto endFullLine = [&] {
        if (breakPos == 0) {
            breakPos = line.size();
            breakColumns = columns;
        }
        out += line.substr(0, breakPos) + "\r\n";
        line.erase(0, breakPos);
        columns -= breakColumns;
        breakPos = breakColumns = 0;
        fromInput = !line.empty();
    };
    for (std::size_t at = 0; at < input.size();) {
        const LibraryChar read = LibraryCharAt(input.substr(at));
        const std::string_view ch = input.substr(at, read.Bytes);
        const char32_t code = read.Code;
        at += ch.size();
        // The controls the library names go, but CR, which ends the line, and DEL, which
        // passes as in the reflow of bytes.
        if (!read.Readable || (read.Control && code != '\r' && code != 0x7F)) continue;
        if (code == '\r') {
            if (columns == wrap || line.size() == maxLineBytes) endFullLine();
            out += line + "\r\n";
            line.assign(indent, ' ');
            columns = indent;
            breakPos = breakColumns = 0;
            fromInput = false;
            continue;
        }
        // ASCII is one column a byte, DEL too, as in the reflow of bytes.
        const auto width = code < 128 ? std::size_t{1} : static_cast<std::size_t>(read.Columns);
        // The rest of a broken line may leave too few bytes free still: it goes whole.
        for (bool fits = false; !fits;) {
            fits =
                line.size() + ch.size() <= maxLineBytes &&
                (width == 0 || (columns != wrap && line.size() != maxLineBytes && columns + width <= wrap));
            if (!fits) endFullLine();
        }
        if (width == 0 && breakPos == line.size() && !line.empty()) breakPos += ch.size();
        line += ch;
        columns += width;
        fromInput = true;
        if (code == ' ') {
            breakPos = line.size();
            breakColumns = columns;
        }
    }
    if (columns == wrap || line.size() == maxLineBytes) endFullLine();
    if (fromInput) out += line + "\r\n";
    return out;
}
