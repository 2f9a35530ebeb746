#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/KeyDecoder.h"
#include "platform/machine/TerminalKeys.h"

namespace {

// Feeds every byte, then (when asked) tells the decoder that nothing more came in time.
std::vector<uint16_t> Decode(const std::string& bytes, bool timed, bool timeoutAtEnd = true) {
    KeyDecoder decoder(timed);
    std::vector<uint16_t> keys;
    auto take = [&keys](const KeyBatch& batch) {
        for (int i = 0; i < batch.Count; ++i) keys.push_back(batch.Keys[i]);
    };
    for (char c : bytes) take(decoder.Feed(static_cast<uint8_t>(c)));
    if (timeoutAtEnd) take(decoder.Timeout());
    return keys;
}

struct SequenceCase {
    const char* family;
    std::string bytes;
    uint16_t key;
};

// Sequences decode alike from a terminal and from a script.
TEST(KeyDecoder, TerminalSequences) {
    const SequenceCase cases[] = {
        // xterm, normal and application cursor mode
        {"xterm", "\x1b[A", 0x48E0},
        {"xterm", "\x1b[B", 0x50E0},
        {"xterm", "\x1b[C", 0x4DE0},
        {"xterm", "\x1b[D", 0x4BE0},
        {"xterm", "\x1b[H", 0x47E0},
        {"xterm", "\x1b[F", 0x4FE0},
        {"xterm", "\x1bOA", 0x48E0},
        {"xterm", "\x1bOB", 0x50E0},
        {"xterm", "\x1bOH", 0x47E0},
        {"xterm", "\x1bOF", 0x4FE0},
        {"xterm", "\x1b[1;5D", 0x73E0},
        {"xterm", "\x1b[1;5C", 0x74E0},
        {"xterm", "\x1b[1;5A", 0x8DE0},
        {"xterm", "\x1b[1;5B", 0x91E0},
        {"xterm", "\x1b[1;5H", 0x77E0},
        {"xterm", "\x1b[1;5F", 0x75E0},
        {"xterm", "\x1b[1;2A", 0x48E0},
        {"xterm", "\x1b[1;3D", 0x9B00},
        {"xterm", "\x1b[1;9C", 0x9D00},
        {"xterm", "\x1b[1;7B", 0xA000},
        {"xterm", "\x1b[1;5P", 0x5E00},
        {"xterm", "\x1b[1;2Q", 0x5500},
        {"xterm", "\x1b[1;3S", 0x6B00},
        {"xterm", "\x1b[2;5~", 0x92E0},
        {"xterm", "\x1b[3;5~", 0x93E0},
        {"xterm", "\x1b[5;5~", 0x84E0},
        {"xterm", "\x1b[6;3~", 0xA100},
        {"xterm", "\x1b[15;2~", 0x5800},
        {"xterm", "\x1b[24;5~", 0x8A00},
        {"xterm", "\x1b[23;3~", 0x8B00},
        {"xterm", "\x1b[Z", 0x0F00},
        // VT220
        {"vt220", "\x1bOP", 0x3B00},
        {"vt220", "\x1bOQ", 0x3C00},
        {"vt220", "\x1bOR", 0x3D00},
        {"vt220", "\x1bOS", 0x3E00},
        {"vt220", "\x1b[1~", 0x47E0},
        {"vt220", "\x1b[2~", 0x52E0},
        {"vt220", "\x1b[3~", 0x53E0},
        {"vt220", "\x1b[4~", 0x4FE0},
        {"vt220", "\x1b[5~", 0x49E0},
        {"vt220", "\x1b[6~", 0x51E0},
        {"vt220", "\x1b[11~", 0x3B00},
        {"vt220", "\x1b[12~", 0x3C00},
        {"vt220", "\x1b[13~", 0x3D00},
        {"vt220", "\x1b[14~", 0x3E00},
        {"vt220", "\x1b[15~", 0x3F00},
        {"vt220", "\x1b[17~", 0x4000},
        {"vt220", "\x1b[18~", 0x4100},
        {"vt220", "\x1b[19~", 0x4200},
        {"vt220", "\x1b[20~", 0x4300},
        {"vt220", "\x1b[21~", 0x4400},
        {"vt220", "\x1b[23~", 0x8500},
        {"vt220", "\x1b[24~", 0x8600},
        // rxvt
        {"rxvt", "\x1b[7~", 0x47E0},
        {"rxvt", "\x1b[8~", 0x4FE0},
        {"rxvt", "\x1bOd", 0x73E0},
        {"rxvt", "\x1bOc", 0x74E0},
        {"rxvt", "\x1bOa", 0x8DE0},
        {"rxvt", "\x1bOb", 0x91E0},
        {"rxvt", "\x1b[d", 0x4BE0},
        {"rxvt", "\x1b[7^", 0x77E0},
        {"rxvt", "\x1b[3^", 0x93E0},
        {"rxvt", "\x1b[11^", 0x5E00},
        {"rxvt", "\x1b[12$", 0x5500},
        {"rxvt", "\x1b[2@", 0x92E0},
        // PuTTY and old xterm: the modifier as the only parameter
        {"putty", "\x1b[5D", 0x73E0},
        {"putty", "\x1b[5C", 0x74E0},
        {"putty", "\x1b[1D", 0x4BE0},
        // Linux console
        {"linux", "\x1b[[A", 0x3B00},
        {"linux", "\x1b[[B", 0x3C00},
        {"linux", "\x1b[[C", 0x3D00},
        {"linux", "\x1b[[D", 0x3E00},
        {"linux", "\x1b[[E", 0x3F00},
        // application keypad
        {"keypad", "\x1bOM", 0xE00D},
        {"keypad", "\x1bOp", 0x5230},
        {"keypad", "\x1bOy", 0x4939},
        {"keypad", "\x1bOk", 0x4E2B},
        {"keypad", "\x1bOo", 0xE02F},
    };
    for (bool timed : {true, false}) {
        for (const SequenceCase& c : cases) {
            EXPECT_EQ(Decode(c.bytes, timed), std::vector<uint16_t>{c.key})
                << c.family << " " << c.bytes.substr(1) << (timed ? " timed" : " script");
        }
    }
}

// Each sequence of the decoder's table reaches its entry: an entry in a form the decoder
// never makes, or behind an earlier entry of the same sequence, gives another key or none.
TEST(KeyDecoder, EverySequenceOfTheTableGivesItsKey) {
    ASSERT_FALSE(TerminalKeys().empty());
    for (const TerminalKey& entry : TerminalKeys()) {
        const std::string bytes = "\x1b" + std::string(entry.Sequence);
        for (const bool timed : {true, false}) {
            EXPECT_EQ(Decode(bytes, timed), std::vector<uint16_t>{entry.Key})
                << entry.Sequence << (timed ? " timed" : " script");
        }
    }
}

TEST(KeyDecoder, SingleBytesCarryTheirPcScanCodes) {
    const SequenceCase cases[] = {
        {"", "a", 0x1E61},    {"", "A", 0x1E41},    {"", "z", 0x2C7A},
        {"", "1", 0x0231},    {"", "0", 0x0B30},    {"", "!", 0x0221},
        {"", " ", 0x3920},    {"", "-", 0x0C2D},    {"", "=", 0x0D3D},
        {"", "[", 0x1A5B},    {"", "\\", 0x2B5C},   {"", ";", 0x273B},
        {"", "'", 0x2827},    {"", "`", 0x2960},    {"", ",", 0x332C},
        {"", ".", 0x342E},    {"", "/", 0x352F},    {"", "~", 0x297E},
        {"", "?", 0x353F},    {"", "\r", 0x1C0D},   {"", "\n", 0x1C0D},
        {"", "\x08", 0x0E08}, {"", "\x7f", 0x0E08}, {"", "\t", 0x0F09},
        {"", "\x01", 0x1E01}, {"", "\x1a", 0x2C1A}, {"", std::string(1, '\0'), 0x0300},
        {"", "\x1c", 0x2B1C}, {"", "\xe9", 0x00E9},
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(Decode(c.bytes, true), std::vector<uint16_t>{c.key}) << int(uint8_t(c.bytes[0]));
    }
}

// A letter of code page 437 typed in UTF-8 is its code; other characters, and bytes that
// are no UTF-8 letter, come as they are, from a terminal and from a script alike.
TEST(KeyDecoder, Utf8LettersOfTheCodePageAreTheirCodes) {
    const struct {
        std::string Bytes;
        std::vector<uint16_t> Keys;
    } cases[] = {
        {"\xC3\xA9", {0x0082}},                  // e acute
        {"\xC3\x9F\xCE\xA9", {0x00E1, 0x00EA}},  // sharp s, omega
        {"\xC2\xA9", {0x00C2, 0x00A9}},          // the copyright sign: no letter
        {"\xC3"
         "a",
         {0x00C3, 0x1E61}},                          // cut short by a letter
        {"\xC3\xC3\xA9", {0x00C3, 0x0082}},          // by another lead
        {"\xC3", {0x00C3}},                          // by the timeout
        {"\x82", {0x0082}},                          // the code itself
        {"\xE2\x82\xAC", {0x00E2, 0x0082, 0x00AC}},  // three bytes go as they are
    };
    for (const auto& c : cases) {
        for (const bool timed : {true, false}) EXPECT_EQ(Decode(c.Bytes, timed), c.Keys) << c.Bytes;
    }
    KeyDecoder decoder(true);
    EXPECT_EQ(decoder.Feed(0xC3).Count, 0);
    EXPECT_TRUE(decoder.HoldsLead());
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
    KeyDecoder decoder(true);
    EXPECT_EQ(decoder.Feed(27).Count, 0);
    EXPECT_TRUE(decoder.HoldsEsc());
    const KeyBatch batch = decoder.Timeout();
    ASSERT_EQ(batch.Count, 1);
    EXPECT_EQ(batch.Keys[0], 0x011B);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(decoder.Timeout().Count, 0);  // nothing held: a timeout gives nothing

    // Esc, a pause, then a letter: two keys.
    EXPECT_EQ(Decode("\x1b", true), std::vector<uint16_t>{0x011B});
    EXPECT_EQ(Decode("\x1b", false), std::vector<uint16_t>{0x011B});
}

TEST(KeyDecoder, EscWithAnotherByteIsAltOnATerminal) {
    const SequenceCase cases[] = {
        {"",
         "\x1b"
         "a",
         0x1E00},
        {"",
         "\x1b"
         "X",
         0x2D00},
        {"",
         "\x1b"
         "1",
         0x7800},
        {"",
         "\x1b"
         "0",
         0x8100},
        {"",
         "\x1b"
         "=",
         0x8300},
        {"", "\x1b\r", 0x1C00},
        {"", "\x1b\x7f", 0x0E00},
        {"", "\x1b\t", 0xA500},
        {"", "\x1b;", 0x2700},
        {"", "\x1b\x01", 0x1E00},    // Ctrl-Alt-A reads as Alt-A
        {"", "\x1b\x1e", 0x7D00},    // Ctrl-^ is the 6 key: Alt-6
        {"", "\x1b\x1f", 0x8200},    // Ctrl-_ is the minus key: Alt-minus
        {"", "\x1b\x1b", 0x0100},    // Alt-Esc
        {"", "\x1b\x1b[A", 0x9800},  // Alt sent as a prefix of a sequence
        {"", "\x1b\x1bOP", 0x6800},
        {"", "\x1b\x1b[3~", 0xA300},
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(Decode(c.bytes, true), std::vector<uint16_t>{c.key}) << c.bytes.substr(1);
    }
    EXPECT_EQ(Decode("\x1b\x1b"
                     "a",
                     true),
              (std::vector<uint16_t>{0x0100, 0x1E61}));
}

TEST(KeyDecoder, ScriptReadsEscWithoutSequenceAsTheEscKey) {
    struct Case {
        std::string bytes;
        std::vector<uint16_t> keys;
    };
    const Case cases[] = {
        {"\x1b"
         "a",
         {0x011B, 0x1E61}},
        {"\x1b\r", {0x011B, 0x1C0D}},
        {"\x1b\x1b", {0x011B, 0x011B}},
        {"\x1b\x1b[A", {0x011B, 0x48E0}},
        {"\x1b[A\x1b", {0x48E0, 0x011B}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes, false), c.keys) << c.bytes.substr(1);
    }
    // The Esc key comes at once, not at the next byte's arrival or a timeout.
    KeyDecoder decoder(false);
    EXPECT_EQ(decoder.Feed(27).Count, 0);
    const KeyBatch batch = decoder.Feed('q');
    ASSERT_EQ(batch.Count, 2);
    EXPECT_EQ(batch.Keys[0], 0x011B);
    EXPECT_EQ(batch.Keys[1], 0x1071);
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    struct Case {
        std::string bytes;
        std::vector<uint16_t> keys;
    };
    const Case cases[] = {
        {"\x1b[99~x", {0x2D78}},
        {"\x1b[?1;2cx", {0x2D78}},  // a terminal's own report
        {"\x1bOzx", {0x2D78}},
        {"\x1b[Ex", {0x2D78}},  // keypad 5, no PC key
        {"\x1b[[Fx", {0x2D78}},
        {"\x1b[200~ab", {0x1E61, 0x3062}},                // a paste marker
        {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12~x", {0x2D78}},  // overlong
        {"\x1b[3:5~x", {0x2D78}},
    };
    for (bool timed : {true, false}) {
        for (const Case& c : cases) {
            EXPECT_EQ(Decode(c.bytes, timed), c.keys) << c.bytes.substr(1);
        }
    }
}

TEST(KeyDecoder, UnfinishedSequenceIsCutShortByAByteNoSequenceHolds) {
    EXPECT_EQ(Decode("\x1b[1;\r", true), std::vector<uint16_t>{0x1C0D});
    EXPECT_EQ(Decode("\x1b[1\x1b[B", true), std::vector<uint16_t>{0x50E0});
    EXPECT_EQ(Decode("\x1b[1;", true), std::vector<uint16_t>{});       // timeout drops it
    EXPECT_EQ(Decode("\x1b[1;", false), std::vector<uint16_t>{});      // end of input too
    EXPECT_EQ(Decode("\x1bO", true, false), std::vector<uint16_t>{});  // still waiting
}

}  // namespace
