#include "platform/machine/LetterTally.h"

#include <cstring>

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ULL;

// Plain ASCII, the common case, is passed over 64 bytes at a time: one test of eight words
// taken together, which the compiler turns into vector loads.
std::size_t NextHighByte(const uint8_t* bytes, std::size_t at, std::size_t size) {
    while (at + 64 <= size) {
        uint64_t words[8];
        std::memcpy(words, bytes + at, sizeof words);
        uint64_t any = 0;
        for (const uint64_t word : words) any |= word;
        if ((any & HighBits) != 0) break;
        at += 64;
    }
    while (at < size && bytes[at] < 0x80) ++at;
    return at;
}

}  // namespace

void LetterTally::Take(uint8_t byte) {
    if (Owed > 0) {
        if (byte >= Low && byte <= High) {
            Low = 0x80;
            High = 0xBF;
            if (--Owed == 0) ++Count;
            return;
        }
        // A sequence cut short is no letter; the byte may begin the next one.
        Owed = 0;
        Low = 0x80;
        High = 0xBF;
    }
    if (byte < 0xC2 || byte > 0xF4) return;
    if (byte <= 0xDF) {
        Owed = 1;
    } else if (byte <= 0xEF) {
        Owed = 2;
        if (byte == 0xE0) Low = 0xA0;
        if (byte == 0xED) High = 0x9F;
    } else {
        Owed = 3;
        if (byte == 0xF0) Low = 0x90;
        if (byte == 0xF4) High = 0x8F;
    }
}

void LetterTally::Add(const uint8_t* bytes, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        if (Owed == 0) {
            at = NextHighByte(bytes, at, size);
            if (at == size) break;
        }
        Take(bytes[at++]);
    }
}
