#include "platform/host/Cp437.h"

namespace {

// ASCII stand-ins for codes 0..31 and 128..255, in the order of the glyph table. The line graphics 0xB3..0xDA
// keep their shape: straight lines as - and |, every corner and junction as +.
constexpr char LowAscii[33] = " oo****o#o#????*><|!PS-|^v><L-^v";
constexpr char HighAscii[129] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?\?!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";

static_assert(sizeof LowAscii == 33 && sizeof HighAscii == 129);

}  // namespace

char Cp437ToAscii(uint8_t code) {
    if (code < 32) return LowAscii[code];
    if (code == 127) return '^';
    if (code < 128) return static_cast<char>(code);
    return HighAscii[code - 128];
}

char Cp437ToAcs(uint8_t code) {
    // The line graphics 0xB3..0xDA, row by row as in the glyph table: lines, tees,
    // corners and crosses, whether single, double or mixed.
    constexpr char Lines[41] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
    static_assert(sizeof Lines == 0xDA - 0xB3 + 2);
    if (code >= 0xB3 && code <= 0xDA) return Lines[code - 0xB3];
    switch (code) {
        case 0xB0:
        case 0xB1:
        case 0xB2:
            return 'a';  // shades
        case 0xDB:
            return '0';  // full block
        case 24:
        case 30:
            return '-';  // up
        case 25:
        case 31:
            return '.';  // down
        case 26:
        case 16:
            return '+';  // right
        case 27:
        case 17:
            return ',';  // left
        default:
            return '\0';
    }
}

void AppendCp437AsUtf8(std::string_view text, std::string& out) {
    for (const char c : text) {
        char bytes[4];
        out.append(bytes, EncodeUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), bytes));
    }
}
