#pragma once
// The conversion behind the numeric prompt: a figure typed by the user read as a signed
// 32-bit whole number, decimal or hexadecimal, then held in the 16 bits the settings hold.

#include <cstdint>
#include <string_view>

#include "common/SixteenBits.h"

// Told, after each key typed in the prompt, of the figure the field then holds, when it is
// one the prompt would accept.
struct FigureWatch {
    void (*Acceptable)(void* context, uint16_t value) = nullptr;
    void* Context = nullptr;
};

struct FigureValue {
    bool IsNumber = false;
    // A number that 16 bits cannot hold: its low 16 bits would be a figure the user never
    // typed (65547 would read as 11), so it is refused as above every limit.
    bool OutOfRange = false;
    uint16_t Value = 0;  // 0 for a text that is not a number, 65535 for one out of range
};

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing after. Decimal must lie in the signed 32-bit range, hexadecimal within 32 bits.
// The 32-bit value is then held in 16 bits: 0..65535 as it stands, -32768..-1 as their
// 16-bit pattern (so -1 reads as 65535), and anything else is out of range.
constexpr FigureValue ConvertFigure(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const bool hex = pos < text.size() && text[pos] == '$';
    if (hex) ++pos;
    if (pos == text.size()) return {};

    // Magnitudes are gathered in 64 bits so that a figure one past the limit is still seen.
    uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<uint64_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<uint64_t>(c - 'A' + 10);
        } else {
            return {};
        }
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > 0xFFFFFFFFull) return {};
    }
    if (!hex && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return {};

    const uint32_t bits = static_cast<uint32_t>(magnitude);
    const auto value = static_cast<int32_t>(negative ? 0u - bits : bits);
    if (value < -32768 || value > MaxWord) return {true, true, MaxWord};
    return {true, false, static_cast<uint16_t>(static_cast<uint32_t>(value) & MaxWord)};
}

// A figure the prompt takes: a number within its limits.
constexpr bool FigureAccepted(const FigureValue& value, uint16_t upper, uint16_t lower) {
    return value.IsNumber && !value.OutOfRange && value.Value <= upper && value.Value >= lower;
}
