#include "engine/reflow/Utf8Chars.h"

#include <utf8proc.h>

#include <array>

namespace Utf8 {

namespace {

// The library's widths of the Basic Multilingual Plane, asked once per character and stored
// (plus one, so that zero, as static storage starts, means not asked yet): running text
// asks for the same few hundred characters again and again, and only the pages of the
// scripts a text uses are ever touched. A cache of the library's answers, the same for
// every run, it is no state a run leaves to the next.
std::array<uint8_t, 0x10000> PlaneWidthsPlusOne;

uint8_t LibraryWidth(uint32_t code) {
    const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(code));
    return static_cast<uint8_t>(width < 0 ? 0 : width > 2 ? 2 : width);
}

}  // namespace

uint8_t WidthOf(uint32_t code) {
    if (code >= PlaneWidthsPlusOne.size()) return LibraryWidth(code);
    uint8_t& known = PlaneWidthsPlusOne[code];
    if (known == 0) known = static_cast<uint8_t>(LibraryWidth(code) + 1);
    return static_cast<uint8_t>(known - 1);
}

}  // namespace Utf8
