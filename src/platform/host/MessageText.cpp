/*
 * Copies a value into message text one UTF-8 character at a time, replacing what could break the
 * line or steer the terminal by escapes.
 */
#include "platform/host/MessageText.h"

#include "common/CodePage437.h"

namespace {

void AppendHexEscape(unsigned char byte, std::string& out) {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

}  // namespace

std::string EscapedForMessage(std::string_view value) {
    std::string out;
    while (!value.empty()) {
        const auto byte = static_cast<unsigned char>(value.front());
        char32_t character = 0;
        // Length 0 means the bytes here decode to no character; the front byte is then escaped
        // alone.
        const std::size_t length = DecodeUtf8(value, character);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (length == 0 || character < 0x20 || (character >= 0x7F && character < 0xA0)) {
            // The C1 controls too (U+0080..U+009F): a terminal may take U+009B as the start
            // of a sequence, as it takes ESC [.
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
                // Escapes go byte by byte, not by code point: U+009B, stored as C2 9B, becomes
                // \xC2\x9B.
                AppendHexEscape(static_cast<unsigned char>(value[i]), out);
            }
        } else {
            out.append(value.substr(0, length));
        }
        // At least one byte goes each round, so malformed input cannot stall the loop.
        value.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}
