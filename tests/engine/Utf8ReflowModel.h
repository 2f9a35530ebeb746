#pragma once
// For the engine's tests: the reflow of UTF-8 text worked out on the whole input at once,
// in the plainest terms, beside the reflow of bytes in ReflowModel.h.

#include <utf8proc.h>

#include <cstddef>
#include <string>
#include <string_view>

// A character is what the library reads as one (a byte it cannot read is dropped alone),
// its columns are the library's width past ASCII, and a line ends when the next character
// that takes a column, or a CR, finds its columns or its bytes (room) used up.
inline std::string ColumnsModel(std::string_view input, std::size_t wrap, std::size_t indent, std::size_t room) {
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
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(input.data());
    for (std::size_t at = 0; at < input.size();) {
        utf8proc_int32_t code = 0;
        const auto size = utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(input.size() - at), &code);
        const std::string_view ch = input.substr(at, size > 0 ? static_cast<std::size_t>(size) : 1);
        at += ch.size();
        if (size <= 0 || (code < 32 && code != '\r') || (code >= 0x80 && code <= 0x9F)) continue;
        if (code == '\r') {
            if (columns == wrap || line.size() == room) endFullLine();
            out += line + "\r\n";
            line.assign(indent, ' ');
            columns = indent;
            breakPos = breakColumns = 0;
            fromInput = false;
            continue;
        }
        // ASCII is one column a byte, DEL too, as in the reflow of bytes.
        const auto width = code < 128 ? std::size_t{1} : static_cast<std::size_t>(utf8proc_charwidth(code));
        // The rest of a broken line may leave too little room still: it goes whole.
        for (bool fits = false; !fits;) {
            fits = line.size() + ch.size() <= room &&
                   (width == 0 || (columns != wrap && line.size() != room && columns + width <= wrap));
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
    if (columns == wrap || line.size() == room) endFullLine();
    if (fromInput) out += line + "\r\n";
    return out;
}

