#include "engine/LetterTally.h"

#include <cstring>

#include "common/Utf8.h"

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ULL;
constexpr uint8_t C1LeadByte = 0xC2;
constexpr uint8_t C1LastSecond = 0x9F;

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
        const bool second = Owed == Utf8SequenceBytes(LeadByte) - 1;
        if (second ? Utf8SecondFits(LeadByte, byte) : (byte & 0xC0) == 0x80) {
            // C2 80 to C2 9F are the C1 controls, which no reading passes: no letter.
            if (second && LeadByte == C1LeadByte && byte <= C1LastSecond) {
                Owed = 0;
                return;
            }
            if (--Owed == 0) ++Count;
            return;
        }
        // A sequence cut short is no letter; the byte may begin the next one.
        Owed = 0;
    }
    // ASCII, and a byte that begins no well-formed sequence, is no letter's start.
    const uint8_t bytes = Utf8SequenceBytes(byte);
    if (bytes == 1) return;
    LeadByte = byte;
    Owed = static_cast<uint8_t>(bytes - 1);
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
