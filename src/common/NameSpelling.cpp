/*
 * Joins one name's base to a new extension, recased letter by letter.
 */
#include "common/NameSpelling.h"

#include "common/AsciiCase.h"

std::string SpelledAfter(std::string_view model, std::string_view ext) {
    std::string name(NameBase(model));
    const bool upper = ExtensionInUpperCase(model);
    // The dot passes unchanged: BSD.TXT with .out gives BSD.OUT.
    for (const char c : ext) name.push_back(upper ? UpperAscii(c) : LowerAscii(c));
    return name;
}
