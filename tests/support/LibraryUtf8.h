#pragma once
// UTF-8 as libutf8proc reads it, for the models in the tests: a model of a UTF-8 rule that
// decoded with the program's own reader would share that reader's faults and never find
// one. The program's reading is meant to be the library's: a character is what the library
// takes as one, a byte it cannot take is passed over alone, a control of the C1 set is
// dropped, and a character's columns are the library's width.

#include <utf8proc.h>

#include <cstddef>
#include <string_view>

struct LibraryChar {
    // The bytes the character takes, 1 to 4; 1 for a byte the library cannot read, which
    // is passed over alone so that the next may begin a character.
    std::size_t Bytes = 1;
    bool Readable = false;
    char32_t Code = 0;
    // A control character (category Cc): below 32, DEL, and the C1 set from U+0080 to
    // U+009F.
    bool Control = false;
    // Display columns as the library gives them: 0, 1 or 2.
    int Columns = 0;
};

// The character at the start of text, which must not be empty.
inline LibraryChar LibraryCharAt(std::string_view text) {
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t size = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                   static_cast<utf8proc_ssize_t>(text.size()), &code);
    if (size <= 0) return {};
    return {static_cast<std::size_t>(size), true, static_cast<char32_t>(code),
            utf8proc_category(code) == UTF8PROC_CATEGORY_CC, utf8proc_charwidth(code)};
}
