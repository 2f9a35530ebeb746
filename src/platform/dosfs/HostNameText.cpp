#include "platform/dosfs/HostNameText.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"

namespace {

// The letters among code page 437's upper half, by the Unicode letter each one draws:
// the accented Latin letters, the ordinal a and o, the Greek letters and superscript n.
struct Cp437Letter {
    char16_t Unicode;
    uint8_t Code;
};

constexpr std::array<Cp437Letter, 51> Cp437Letters = {{
    {u'\u00C7', 0x80}, {u'\u00FC', 0x81}, {u'\u00E9', 0x82}, {u'\u00E2', 0x83}, {u'\u00E4', 0x84},
    {u'\u00E0', 0x85}, {u'\u00E5', 0x86}, {u'\u00E7', 0x87}, {u'\u00EA', 0x88}, {u'\u00EB', 0x89},
    {u'\u00E8', 0x8A}, {u'\u00EF', 0x8B}, {u'\u00EE', 0x8C}, {u'\u00EC', 0x8D}, {u'\u00C4', 0x8E},
    {u'\u00C5', 0x8F}, {u'\u00C9', 0x90}, {u'\u00E6', 0x91}, {u'\u00C6', 0x92}, {u'\u00F4', 0x93},
    {u'\u00F6', 0x94}, {u'\u00F2', 0x95}, {u'\u00FB', 0x96}, {u'\u00F9', 0x97}, {u'\u00FF', 0x98},
    {u'\u00D6', 0x99}, {u'\u00DC', 0x9A}, {u'\u0192', 0x9F}, {u'\u00E1', 0xA0}, {u'\u00ED', 0xA1},
    {u'\u00F3', 0xA2}, {u'\u00FA', 0xA3}, {u'\u00F1', 0xA4}, {u'\u00D1', 0xA5}, {u'\u00AA', 0xA6},
    {u'\u00BA', 0xA7}, {u'\u03B1', 0xE0}, {u'\u00DF', 0xE1}, {u'\u0393', 0xE2}, {u'\u03C0', 0xE3},
    {u'\u03A3', 0xE4}, {u'\u03C3', 0xE5}, {u'\u00B5', 0xE6}, {u'\u03C4', 0xE7}, {u'\u03A6', 0xE8},
    {u'\u0398', 0xE9}, {u'\u03A9', 0xEA}, {u'\u03B4', 0xEB}, {u'\u03C6', 0xED}, {u'\u03B5', 0xEE},
    {u'\u207F', 0xFC},
}};

constexpr char Unshowable = '?';

char Cp437LetterOf(char32_t character) {
    for (const Cp437Letter& letter : Cp437Letters) {
        if (letter.Unicode == character) return static_cast<char>(letter.Code);
    }
    return Unshowable;
}

// The character UTF-8 encodes at the start of bytes, and how many bytes it takes; 0 for
// bytes that are no UTF-8 there (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value past U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& character) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t least = 0;  // below it, the same character has a shorter form
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    character = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3Fu);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return character < least || surrogate || character > 0x10FFFF ? 0 : length;
}

// The screen's character for the host's character at the start of bytes; returns the
// number of bytes it took, one for a byte that is no UTF-8.
std::size_t ScreenCharAt(std::string_view bytes, char& shown) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte < 0x80) {
        shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : Unshowable;
        return 1;
    }
    char32_t character = 0;
    const std::size_t length = DecodeUtf8(bytes, character);
    shown = length != 0 ? Cp437LetterOf(character) : Unshowable;
    return length != 0 ? length : 1;
}

}  // namespace

HostNameText HostNameForScreen(std::string_view hostName) {
    constexpr std::string_view Cut = "...";
    // Into a buffer one wider than the text, so that a name one character too long is
    // still seen to be too long.
    std::array<char, HostNameText::MaxLength + 1> shown{};
    std::size_t count = 0;
    while (!hostName.empty() && count < shown.size()) {
        hostName.remove_prefix(ScreenCharAt(hostName, shown[count++]));
    }
    if (count <= HostNameText::MaxLength) return HostNameText(std::string_view(shown.data(), count));
    HostNameText text(std::string_view(shown.data(), HostNameText::MaxLength - Cut.size()));
    text.Append(Cut);
    return text;
}

HostNameText DosState::HostNameOf(std::string_view name) {
    DosTarget target;
    if (ResolveDosName(*State, name, target) != DosError::None || !target.Exists ||
        target.NamesDirectory) {
        return {};
    }
    return HostNameForScreen(target.HostName);
}
