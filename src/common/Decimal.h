#pragma once
// A whole number as decimal digits in a fixed buffer, for every text that shows a figure:
// a size in the listing, the settings' figures, a prompt's limits, an alias's counter.

#include <array>
#include <cstdint>
#include <string_view>

struct DecimalText {
    std::array<char, 20> Chars{};  // a sign and the 19 digits of the largest 64-bit value
    uint8_t Count = 0;

    constexpr std::string_view View() const { return {Chars.data(), Count}; }
};

constexpr DecimalText Decimal(int64_t value) {
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::array<char, 20> reversed{};
    int count = 0;
    do {
        reversed[static_cast<std::size_t>(count++)] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    DecimalText text;
    if (negative) text.Chars[text.Count++] = '-';
    while (count > 0) text.Chars[text.Count++] = reversed[static_cast<std::size_t>(--count)];
    return text;
}

static_assert(Decimal(0).View() == "0");
static_assert(Decimal(65535).View() == "65535");
static_assert(Decimal(-2147483648LL).View() == "-2147483648");
