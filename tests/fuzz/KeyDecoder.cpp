// The key decoder over arbitrary terminal bytes, timed and untimed, fed in pieces with
// timeouts only where the keyboard would give one. Input: byte 0 chooses the mode (bit 0:
// timed) and seeds the split points; the rest are the terminal bytes.
//
// Checked:
// - A timeout comes only where the keyboard asks for one: after a piece that leaves an ESC
//   held, in timed mode. Between pieces that leave nothing held, or a sequence half read,
//   there is none (the keyboard then waits without a deadline), and the keys equal those
//   of the whole feed.
// - A timeout ends whatever was held: the keys after it are those a fresh decoder gives
//   for the rest, and a timeout with nothing pending gives nothing.
// - An ESC is held only right after an ESC byte, so that a timeout can end nothing but an
//   Esc key.
// - Every key word is one an enhanced keyboard with the US layout can give through
//   INT 16h function 10h, by the independent table below.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/machine/KeyDecoder.h"

namespace {

using Keys = std::vector<uint16_t>;

void Append(Keys& keys, const KeyBatch& batch) {
    FUZZ_CHECK(batch.Count >= 0 && batch.Count <= 2, "a batch of %d keys", batch.Count);
    for (int i = 0; i < batch.Count; ++i) keys.push_back(batch.Keys[i]);
}

// The keys of bytes fed at once to a fresh decoder, then a flush as at the input's end.
Keys WholeFeed(const uint8_t* bytes, std::size_t count, bool timed, bool flush) {
    KeyDecoder decoder(timed);
    Keys keys;
    for (std::size_t i = 0; i < count; ++i) {
        Append(keys, decoder.Feed(bytes[i]));
        FUZZ_CHECK(bytes[i] == 27 || !decoder.HoldsEsc(), "an ESC held after byte %u at %zu",
                   unsigned{bytes[i]}, i);
    }
    if (flush) Append(keys, decoder.Flush());
    return keys;
}

// The US layout as key caps: scan code, unshifted and shifted character.
struct KeyCap {
    uint8_t Scan;
    char Plain, Shifted;
};
constexpr KeyCap UsLayout[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// A key cap gives the character plain or shifted, or its control code with Ctrl
// (Ctrl-A 1 .. Ctrl-Z 26, Ctrl-[ 27, Ctrl-\ 28, Ctrl-] 29, Ctrl-6 30, Ctrl-- 31).
bool CapGives(const KeyCap& cap, uint8_t character) {
    if (character == static_cast<uint8_t>(cap.Plain) || character == static_cast<uint8_t>(cap.Shifted)) {
        return true;
    }
    if (character == 0 || character >= 32) return false;
    const char withCtrl = static_cast<char>(character | 0x40);
    if (character == 30) return cap.Scan == 0x07;
    if (character == 31) return cap.Scan == 0x0C;
    return withCtrl == cap.Shifted || withCtrl == cap.Plain;
}

// The numeric pad with Num Lock on: digits and the point on the cursor keys' codes, and
// its own * - + keys.
bool KeypadGives(uint8_t scan, uint8_t character) {
    constexpr uint8_t DigitScans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (character >= '0' && character <= '9') return DigitScans[character - '0'] == scan;
    return (character == '.' && scan == 0x53) || (character == '*' && scan == 0x37) ||
           (character == '-' && scan == 0x4A) || (character == '+' && scan == 0x4E);
}

// Character 0: the extended keys. Every scan code up to Alt-keypad-Enter (0xA6) except
// those that no key gives with character 0: the top row's plain codes (Alt gives 0x78..
// 0x83 for them), the shift, Ctrl and Alt keys themselves, Caps, Num and Scroll Lock,
// the space bar (Alt keeps its blank), and the keypad 5 and the gaps of the Alt cursor
// block.
bool ExtendedScan(uint8_t scan) {
    if (scan == 0x00 || scan > 0xA6) return false;
    if (scan == 0x02 || (scan >= 0x04 && scan <= 0x0D)) return false;
    switch (scan) {
        case 0x1D:
        case 0x2A:
        case 0x36:
        case 0x38:
        case 0x39:
        case 0x3A:
        case 0x45:
        case 0x46:
        case 0x4C:
        case 0x9A:
        case 0x9C:
        case 0x9E:
            return false;
        default:
            return true;
    }
}

// Character 0xE0: the separate cursor block, plain or with Ctrl; scan 0 is the character
// 224 typed on the numeric pad with Alt.
bool CursorBlockScan(uint8_t scan) {
    constexpr uint8_t Scans[] = {0x00, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,
                                 0x73, 0x74, 0x75, 0x76, 0x77, 0x84, 0x8D, 0x91, 0x92, 0x93};
    for (const uint8_t s : Scans) {
        if (s == scan) return true;
    }
    return false;
}

bool BiosCouldGive(uint16_t keyWord) {
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    const auto scan = static_cast<uint8_t>(keyWord >> 8);
    if (character == 0) return ExtendedScan(scan);
    if (character == 0xE0) return CursorBlockScan(scan);
    // The grey keys of the keypad: Enter (Ctrl-Enter gives LF) and "/".
    if (scan == 0xE0) return character == 0x0D || character == 0x0A || character == '/';
    // Any other character typed on the numeric pad with Alt comes without a scan code.
    if (scan == 0) return character >= 128;
    switch (keyWord) {
        case 0x011B:  // Esc
        case 0x0E08:  // Backspace
        case 0x0F09:  // Tab
        case 0x1C0D:  // Enter
        case 0x1C0A:  // Ctrl-Enter
            return true;
        default:
            break;
    }
    if (KeypadGives(scan, character)) return true;
    for (const KeyCap& cap : UsLayout) {
        if (cap.Scan == scan) return CapGives(cap, character);
    }
    return false;
}

void CheckKeys(const Keys& keys) {
    for (const uint16_t key : keys) {
        FUZZ_CHECK(BiosCouldGive(key), "key word 0x%04X is none the BIOS gives", unsigned{key});
    }
}

// A small generator for the split points, seeded by the input.
struct Splitter {
    uint32_t State;
    std::size_t Next() {
        State = State * 1103515245u + 12345u;
        return (State >> 16) % 9;  // pieces of 0..8 bytes
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool timed = (data[0] & 1) != 0;
    const bool timeoutsIntervene = (data[0] & 2) != 0;
    const CaseTrace settings(std::string(timed ? "timed" : "untimed") +
                             (timeoutsIntervene ? ", timeouts between pieces" : ""));
    Splitter splitter{data[0]};
    const uint8_t* const bytes = data + 1;
    const std::size_t count = size - 1;

    const Keys whole = WholeFeed(bytes, count, timed, true);
    CheckKeys(whole);

    // The same bytes in pieces. Where a piece leaves an ESC held on a terminal, the next
    // byte may come too late: then a timeout intervenes, and from there on the keys are a
    // fresh decoder's.
    KeyDecoder decoder(timed);
    Keys split;
    Keys expected;
    std::size_t segmentStart = 0;
    std::size_t at = 0;
    while (at < count) {
        const std::size_t end = std::min(count, at + splitter.Next());
        for (; at < end; ++at) Append(split, decoder.Feed(bytes[at]));
        FUZZ_CHECK(!decoder.HoldsEsc() || decoder.Pending(), "an ESC held with nothing pending");
        if (at == count) break;
        if (!decoder.Pending()) {
            // The keyboard never asks with a deadline here; a timeout would change nothing.
            const KeyBatch none = decoder.Timeout();
            FUZZ_CHECK(none.Count == 0, "a timeout with nothing held gave %d keys", none.Count);
        } else if (timed && decoder.HoldsEsc() && timeoutsIntervene) {
            Append(split, decoder.Timeout());
            FUZZ_CHECK(!decoder.Pending(), "a timeout left a key unfinished");
            const Keys before = WholeFeed(bytes + segmentStart, at - segmentStart, timed, true);
            expected.insert(expected.end(), before.begin(), before.end());
            segmentStart = at;
        }
    }
    Append(split, decoder.Flush());
    FUZZ_CHECK(!decoder.Pending(), "the flush at the end left a key unfinished");
    const Keys rest = WholeFeed(bytes + segmentStart, count - segmentStart, timed, true);
    expected.insert(expected.end(), rest.begin(), rest.end());

    CheckKeys(split);
    FUZZ_CHECK(split == expected, "%zu keys from the pieces, %zu expected (timed %d)", split.size(),
               expected.size(), int{timed});
    if (segmentStart == 0) {
        FUZZ_CHECK(split == whole, "the pieces gave other keys than the whole feed");
    }
    return 0;
}
