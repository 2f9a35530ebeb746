#pragma once
// Sixteen bytes of text at a time, for the reflow's way through running text: which of
// them lie outside 32..127 and which are blanks, as masks with bit i standing for byte i.
// SSE2, which every x86-64 has, gives each mask in three instructions; elsewhere the same
// masks come from two 64-bit words. Both are always built, so that they can be held
// against each other.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextChunks {

inline constexpr uint32_t ChunkBytes = 16;

// The bits of mask below count, for a count of 0 to 16.
constexpr uint32_t Below(uint32_t count) { return (uint32_t{1} << count) - 1; }

namespace Portable {

constexpr uint64_t HighBits = 0x8080808080808080u;
constexpr uint64_t LowSeven = 0x7F7F7F7F7F7F7F7Fu;

// The high bit of each byte set where the byte lies in 32..127, with no carry from one
// byte into the next: for a byte below 128, adding 0x60 reaches the high bit exactly when
// it is 32 or more.
constexpr uint64_t PrintableBytes(uint64_t word) {
    return ((word & LowSeven) + 0x6060606060606060u) & ~word & HighBits;
}

constexpr uint64_t BlankBytes(uint64_t word) {
    const uint64_t x = word ^ 0x2020202020202020u;
    return ~(((x & LowSeven) + LowSeven) | x) & HighBits;
}

// The high bits of the eight bytes (little-endian order) as bits 0 to 7: each lands on a
// position of its own, so the product has no carries.
constexpr uint32_t HighBitMask(uint64_t highBits) {
    return static_cast<uint32_t>(((highBits >> 7) * 0x0102040810204080u) >> 56);
}

static_assert(PrintableBytes(0x7F20FF1F80000D41u) == 0x8080000000000080u);
static_assert(BlankBytes(0x2041A02020002021u) == 0x8000008080008000u);
static_assert(HighBitMask(0x8000000000000080u) == 0x81 && HighBitMask(HighBits) == 0xFF);

// Byte i of the text as byte i of the word on every machine; compilers make one load of
// it where the machine is little-endian.
inline uint64_t LoadWord(const uint8_t* bytes) {
    uint64_t word = 0;
    for (uint32_t i = 0; i < 8; ++i) word |= uint64_t{bytes[i]} << (8 * i);
    return word;
}

inline uint32_t OthersMask(const uint8_t* at) {
    return HighBitMask(~PrintableBytes(LoadWord(at)) & HighBits) |
           HighBitMask(~PrintableBytes(LoadWord(at + 8)) & HighBits) << 8;
}

inline uint32_t BlankMask(const uint8_t* at) {
    return HighBitMask(BlankBytes(LoadWord(at))) | HighBitMask(BlankBytes(LoadWord(at + 8))) << 8;
}

// Whether any of the span bytes at from lies outside 32..127, copying them to to.
inline bool CopyNoteOthers(const uint8_t* from, uint8_t* to, uint32_t span) {
    uint64_t others = 0;
    for (uint32_t at = 0; at < span; at += 8) {
        const uint64_t word = LoadWord(from + at);
        std::memcpy(to + at, from + at, 8);
        others |= ~PrintableBytes(word);
    }
    return (others & HighBits) != 0;
}

}  // namespace Portable

#if defined(__SSE2__)
namespace Sse2 {

// The high bit of each byte set where the byte lies outside 32..127: taking 32 away
// with signed saturation leaves 32..127 at 0..95 and takes every other byte below 0
// (the bytes from 128 up are negative already and stay so).
inline __m128i OthersOf(__m128i chunk) { return _mm_subs_epi8(chunk, _mm_set1_epi8(32)); }

inline __m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

inline uint32_t OthersMask(const uint8_t* at) {
    return static_cast<uint32_t>(_mm_movemask_epi8(OthersOf(Load(at))));
}

inline uint32_t BlankMask(const uint8_t* at) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(at), _mm_set1_epi8(32))));
}

inline bool CopyNoteOthers(const uint8_t* from, uint8_t* to, uint32_t span) {
    __m128i others = _mm_setzero_si128();
    for (uint32_t at = 0; at < span; at += ChunkBytes) {
        const __m128i chunk = Load(from + at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), chunk);
        others = _mm_or_si128(others, OthersOf(chunk));
    }
    return _mm_movemask_epi8(others) != 0;
}

}  // namespace Sse2
namespace Best = Sse2;
#else
namespace Best = Portable;
#endif

inline uint32_t BlankMask(const uint8_t* at) { return Best::BlankMask(at); }

// Copies count bytes as whole chunks, at least one: up to fifteen bytes past them (sixteen
// when count is 0) are read and written, which the callers leave room for. The first chunk
// goes unconditionally, as the count is nearly always below 16.
inline void CopyChunks(uint8_t* to, const uint8_t* from, uint32_t count) {
    std::memcpy(to, from, ChunkBytes);
    for (uint32_t at = ChunkBytes; at < count; at += ChunkBytes) std::memcpy(to + at, from + at, ChunkBytes);
}

// Copies chunks chunks from from to to and returns the index of the first byte among
// them outside 32..127, or chunks * 16 when there is none. A caller that needs fewer
// bytes passes the same number of chunks every time and ignores what lies past its
// count: a loop that always runs the same length is one the processor predicts. The
// copy notes only whether such a byte came by; where it lies is searched afterwards, as
// most lines of running text hold none.
inline uint32_t CopyPrintable(const uint8_t* from, uint8_t* to, uint32_t chunks) {
    const uint32_t span = chunks * ChunkBytes;
    if (!Best::CopyNoteOthers(from, to, span)) return span;
    for (uint32_t at = 0;; at += ChunkBytes) {
        const uint32_t others = Best::OthersMask(from + at);
        if (others != 0) return at + static_cast<uint32_t>(std::countr_zero(others));
    }
}

// The end (index + 1) of the last blank among the count bytes at from, or 0 when none is;
// searched from the end, where the break of a full line nearly always lies. Reads whole
// chunks from from onwards, up to fifteen bytes past count when count is below 16.
inline uint32_t LastBlankEnd(const uint8_t* from, uint32_t count) {
    for (uint32_t upTo = count; upTo > 0;) {
        const uint32_t start = upTo >= ChunkBytes ? upTo - ChunkBytes : 0;
        const uint32_t blanks = BlankMask(from + start) & Below(upTo - start);
        if (blanks != 0) return start + 32 - static_cast<uint32_t>(std::countl_zero(blanks));
        upTo = start;
    }
    return 0;
}

}  // namespace TextChunks
