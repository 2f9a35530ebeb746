/*
 * Converts a name between UTF-8 and code page 437 one character at a time, giving up at the first
 * it cannot carry over.
 */
#include "platform/dosfs/NameCodePage.h"

#include <cstdint>

#include "common/CodePage437.h"

std::size_t DosSpellingOf(std::string_view hostName, std::span<char> out) {
    std::size_t length = 0;
    while (!hostName.empty()) {
        char32_t character = 0;
        const std::size_t taken = DecodeUtf8(hostName, character);
        // Tested before each store, so a name that exactly fills out still succeeds; a failure
        // leaves the earlier characters in out.
        if (taken == 0 || length == out.size()) return NoDosSpelling;
        hostName.remove_prefix(taken);
        if (character < 0x80) {
            out[length++] = static_cast<char>(character);
            continue;
        }
        const uint8_t letter = Cp437LetterOf(character);
        if (letter == 0) return NoDosSpelling;
        out[length++] = static_cast<char>(letter);
    }
    return length;
}

bool HostSpellingOf(std::string_view dosName, std::string& hostName) {
    hostName.clear();
    for (const char c : dosName) {
        const auto code = static_cast<uint8_t>(c);
        if (code < 0x80) {
            hostName.push_back(c);
            continue;
        }
        // On false, hostName keeps the part converted so far, so it is a whole name only after
        // true.
        if (!IsCp437Letter(code)) return false;
        char bytes[4];
        hostName.append(bytes, EncodeUtf8(Cp437ToUnicode(code), bytes));
    }
    return true;
}
