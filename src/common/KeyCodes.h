#pragma once
// The key codes every layer shares: the characters of the keys the program tests, the key
// word of Esc as INT 16h gives it, and the scan codes of the extended keys.

#include <cstdint>

namespace KeyChar {
inline constexpr uint8_t Extended = 0;  // a function key: the scan code tells which
inline constexpr uint8_t Backspace = 8;
inline constexpr uint8_t Tab = 9;
inline constexpr uint8_t Enter = 13;
inline constexpr uint8_t Esc = 27;
inline constexpr uint8_t CursorBlock = 0xE0;  // a key of the separate cursor block
}  // namespace KeyChar

// INT 16h key words: the scan code in the high byte, the character in the low.
constexpr uint16_t KeyWord(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

// The key words with a fixed meaning.
inline constexpr uint16_t EscKeyWord = 0x011B;

// Scan codes of the keys the program and the key decoder name.
enum class ScanCode : uint8_t {
    F1 = 59,
    F2 = 60,
    F3 = 61,
    F4 = 62,
    F5 = 63,
    Home = 71,
    Up = 72,
    PgUp = 73,
    Left = 75,
    Right = 77,
    End = 79,
    Down = 80,
    PgDn = 81,
    Del = 83,
    CtrlLeft = 115,
    CtrlRight = 116,
};
