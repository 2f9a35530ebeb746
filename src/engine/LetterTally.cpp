#include "engine/LetterTally.h"

#include <algorithm>
#include <cstdint>

#include "common/Utf8.h"
#include "engine/reflow/TextChunks.h"

namespace {

constexpr uint8_t C1LeadByte = 0xC2;
constexpr uint8_t C1LastSecond = 0x9F;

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
            // Plain ASCII, the common case, is passed over by the engine's one scan for it.
            const std::size_t left = std::min<std::size_t>(size - at, UINT32_MAX);
            at += TextChunks::AsciiRun(bytes + at, static_cast<uint32_t>(left));
            if (at == size) break;
        }
        Take(bytes[at++]);
    }
}
