// The engine's reading of UTF-8 text a character at a time against libutf8proc, the oracle
// of the models: the same characters, the same C1 controls dropped, the same columns, for
// every code point and every way a sequence can be malformed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "LibraryUtf8.h"
#include "ReflowModel.h"
#include "Utf8Bytes.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

Utf8::Char EngineCharAt(std::string_view bytes) {
    return Utf8::NextChar(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Whether the engine reads the character at the start of bytes as the library does; a
// message saying how it parts from it otherwise.
::testing::AssertionResult ReadAlike(std::string_view bytes) {
    const Utf8::Char engine = EngineCharAt(bytes);
    const LibraryChar library = LibraryCharAt(bytes);
    const bool passed = library.Readable && !library.Control;
    if (engine.Bytes == library.Bytes && engine.Passed == passed &&
        (!passed || engine.Columns == library.Columns)) {
        return ::testing::AssertionSuccess();
    }
    std::string hex;
    for (const char c : bytes.substr(0, 4)) hex += " " + std::to_string(static_cast<uint8_t>(c));
    return ::testing::AssertionFailure()
           << "bytes" << hex << ": engine takes " << int{engine.Bytes}
           << (engine.Passed ? " passed, " : " dropped, ") << int{engine.Columns} << " columns; library "
           << library.Bytes << (passed ? " passed, " : " dropped, ") << library.Columns << " columns";
}

// A character ends where the library's does, the C1 controls go, and every other character
// keeps the library's width: each code point from U+0080 to U+10FFFF, surrogates included,
// which neither may read.
TEST(Utf8CharsLibrary, EveryCodePointReadsAsTheLibraryReadsIt) {
    int parted = 0;
    for (char32_t code = 0x80; code <= 0x10FFFF && parted < 10; ++code) {
        // A byte behind the sequence shows that the character ends where it should.
        const std::string bytes = Utf8Bytes(code) + "x";
        const ::testing::AssertionResult alike = ReadAlike(bytes);
        if (!alike) ++parted;
        EXPECT_TRUE(alike) << "U+" << std::hex << static_cast<uint32_t>(code);
    }
}

// Malformed sequences: every lead byte from 80h up, with every second byte behind it and two
// bytes that would continue any sequence, and cut short at every length by a byte that
// continues none.
TEST(Utf8CharsLibrary, EveryMalformedSequenceIsPassedOverAsTheLibraryDoes) {
    int parted = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF && parted < 10; ++second) {
            for (const std::size_t continued : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
                std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
                bytes.append(continued, '\x80');
                bytes += 'x';
                const ::testing::AssertionResult alike = ReadAlike(bytes);
                if (!alike) ++parted;
                EXPECT_TRUE(alike);
            }
        }
    }
}

// The C1 controls, U+0080 to U+009F, take two bytes and are dropped, every one of them: a
// terminal may take one as the start of a sequence of its own (U+009B as ESC [), and none
// is text.
TEST(Utf8CharsLibrary, EveryC1ControlIsDropped) {
    std::string allOfThem;
    for (char32_t code = 0x80; code <= 0x9F; ++code) {
        const std::string bytes = Utf8Bytes(code);
        const Utf8::Char ch = EngineCharAt(bytes);
        EXPECT_EQ(ch.Bytes, 2) << "U+00" << std::hex << static_cast<uint32_t>(code);
        EXPECT_FALSE(ch.Passed) << "U+00" << std::hex << static_cast<uint32_t>(code);
        EXPECT_FALSE(ch.NotUtf8()) << "a C1 control is UTF-8";
        allOfThem += bytes;
    }
    // The first character past them is text.
    EXPECT_TRUE(EngineCharAt("\xc2\xa0").Passed);

    // And so the reflow of UTF-8 text leaves none of them, in every scan of its fast path.
    const std::string input = "a" + allOfThem + "b " + allOfThem + "\r\n";
    for (const ScanPath path : RunnableScanPaths()) {
        SCOPED_TRACE(static_cast<int>(path));
        EXPECT_EQ(ReflowInBlocks(input, 40, 0, MinBufSizeBytes, nullptr, nullptr, path, true), "ab \r\n");
    }
}

}  // namespace
