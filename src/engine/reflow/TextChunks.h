#pragma once
// A chunk of text at a time, for the fast paths of the reflow and the refill: which bytes
// of it lie outside 32..127, which are blanks and which are CRs, as masks with bit i
// standing for byte i. Three scans give the same masks: two 64-bit words at a time on any
// machine, sixteen bytes in SSE2 (which every x86-64 has) and thirty-two in AVX2 where the
// processor has it. All are always built, so that they can be held against each other;
// ScanPaths.h chooses among them at run time.

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/Blank.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define KELVO_X86_SCANS 1
#endif

namespace TextChunks {

// The generic searches below are inlined into each scan's own copy of the reflow's fast
// path, so that a scan's instructions stay inside the code built for them.
#define KELVO_INLINE [[gnu::always_inline]] inline

// The bits of a mask below count, for a count of 0 to 32.
constexpr uint32_t Below(uint32_t count) { return count >= 32 ? ~uint32_t{0} : (uint32_t{1} << count) - 1; }

struct Portable {
    static constexpr uint32_t ChunkBytes = 16;
    static constexpr uint64_t HighBits = 0x8080808080808080u;
    static constexpr uint64_t LowSeven = 0x7F7F7F7F7F7F7F7Fu;

    // The high bit of each byte set where the byte lies in 32..127, with no carry from one
    // byte into the next: for a byte below 128, adding 0x60 reaches the high bit exactly
    // when it is 32 or more.
    static constexpr uint64_t PrintableBytes(uint64_t word) {
        return ((word & LowSeven) + 0x6060606060606060u) & ~word & HighBits;
    }

    // The high bit of each byte that equals the byte every byte of pattern holds.
    static constexpr uint64_t EqualBytes(uint64_t word, uint64_t pattern) {
        const uint64_t x = word ^ pattern;
        return ~(((x & LowSeven) + LowSeven) | x) & HighBits;
    }
    static constexpr uint64_t BlankBytes(uint64_t word) { return EqualBytes(word, 0x2020202020202020u); }

    // The high bits of the eight bytes (little-endian order) as bits 0 to 7: each lands on a
    // position of its own, so the product has no carries.
    static constexpr uint32_t HighBitMask(uint64_t highBits) {
        return static_cast<uint32_t>(((highBits >> 7) * 0x0102040810204080u) >> 56);
    }

    // Byte i of the text as byte i of the word on every machine; compilers make one load of
    // it where the machine is little-endian.
    static uint64_t LoadWord(const uint8_t* bytes) {
        uint64_t word = 0;
        for (uint32_t i = 0; i < 8; ++i) word |= uint64_t{bytes[i]} << (8 * i);
        return word;
    }

    static uint32_t OthersMask(const uint8_t* at) {
        return HighBitMask(~PrintableBytes(LoadWord(at)) & HighBits) |
               HighBitMask(~PrintableBytes(LoadWord(at + 8)) & HighBits) << 8;
    }
    static uint32_t BlankMask(const uint8_t* at) {
        return HighBitMask(BlankBytes(LoadWord(at))) | HighBitMask(BlankBytes(LoadWord(at + 8))) << 8;
    }
    static uint32_t CrMask(const uint8_t* at) {
        constexpr uint64_t crs = 0x0D0D0D0D0D0D0D0Du;
        return HighBitMask(EqualBytes(LoadWord(at), crs)) | HighBitMask(EqualBytes(LoadWord(at + 8), crs))
                                                                << 8;
    }
    static void CopyChunk(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, ChunkBytes); }

    // Whether any of the span bytes at from lies outside 32..127, copying them to to.
    static bool CopyNoteOthers(const uint8_t* from, uint8_t* to, uint32_t span) {
        uint64_t others = 0;
        for (uint32_t at = 0; at < span; at += 8) {
            const uint64_t word = LoadWord(from + at);
            std::memcpy(to + at, from + at, 8);
            others |= ~PrintableBytes(word);
        }
        return (others & HighBits) != 0;
    }
};

static_assert(Portable::PrintableBytes(0x7F20FF1F80000D41u) == 0x8080000000000080u);
static_assert(Portable::BlankBytes(0x2041A02020002021u) == 0x8000008080008000u);
static_assert(Portable::HighBitMask(0x8000000000000080u) == 0x81 &&
              Portable::HighBitMask(Portable::HighBits) == 0xFF);

#if defined(KELVO_X86_SCANS)
struct Sse2 {
    static constexpr uint32_t ChunkBytes = 16;

    static __m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    // The high bit of each byte set where the byte lies outside 32..127: taking 32 away
    // with signed saturation leaves 32..127 at 0..95 and takes every other byte below 0
    // (the bytes from 128 up are negative already and stay so).
    static __m128i OthersOf(__m128i chunk) { return _mm_subs_epi8(chunk, _mm_set1_epi8(32)); }
    static uint32_t Mask(__m128i bytes) { return static_cast<uint32_t>(_mm_movemask_epi8(bytes)); }

    static uint32_t OthersMask(const uint8_t* at) { return Mask(OthersOf(Load(at))); }
    static uint32_t BlankMask(const uint8_t* at) { return Mask(_mm_cmpeq_epi8(Load(at), _mm_set1_epi8(32))); }
    static uint32_t CrMask(const uint8_t* at) { return Mask(_mm_cmpeq_epi8(Load(at), _mm_set1_epi8(13))); }
    static void CopyChunk(uint8_t* to, const uint8_t* from) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), Load(from));
    }
    static bool CopyNoteOthers(const uint8_t* from, uint8_t* to, uint32_t span) {
        __m128i others = _mm_setzero_si128();
        for (uint32_t at = 0; at < span; at += ChunkBytes) {
            const __m128i chunk = Load(from + at);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), chunk);
            others = _mm_or_si128(others, OthersOf(chunk));
        }
        return Mask(others) != 0;
    }
};

// Only ever run where the processor reports AVX2 (see RunningText.cpp).
// For each set of eight bits, the places of the set ones, one a byte from the lowest: the
// shuffle that packs the bytes a mask passes to the front of eight.
constexpr uint64_t PackShuffle(uint32_t bits) {
    uint64_t order = 0;
    uint32_t to = 0;
    for (uint32_t from = 0; from < 8; ++from) {
        if ((bits >> from & 1) != 0) order |= uint64_t{from} << (8 * to++);
    }
    return order;
}

struct PackShuffles {
    uint64_t Of[256];
    constexpr PackShuffles() : Of() {
        for (uint32_t bits = 0; bits < 256; ++bits) Of[bits] = PackShuffle(bits);
    }
};
inline constexpr PackShuffles PackOrders{};

struct Avx2 {
    static constexpr uint32_t ChunkBytes = 32;
    // Packs the passed bytes of a chunk with a shuffle: see PackPassed.
    static constexpr bool PacksPassed = true;

    [[gnu::target("avx2")]] static __m256i Load(const uint8_t* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    [[gnu::target("avx2")]] static uint32_t Mask(__m256i bytes) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
    }
    [[gnu::target("avx2")]] static uint32_t OthersMask(const uint8_t* at) {
        return Mask(_mm256_subs_epi8(Load(at), _mm256_set1_epi8(32)));
    }
    [[gnu::target("avx2")]] static uint32_t BlankMask(const uint8_t* at) {
        return Mask(_mm256_cmpeq_epi8(Load(at), _mm256_set1_epi8(32)));
    }
    [[gnu::target("avx2")]] static uint32_t CrMask(const uint8_t* at) {
        return Mask(_mm256_cmpeq_epi8(Load(at), _mm256_set1_epi8(13)));
    }
    [[gnu::target("avx2")]] static void CopyChunk(uint8_t* to, const uint8_t* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
    }
    [[gnu::target("avx2")]] static bool CopyNoteOthers(const uint8_t* from, uint8_t* to, uint32_t span) {
        __m256i others = _mm256_setzero_si256();
        for (uint32_t at = 0; at < span; at += ChunkBytes) {
            const __m256i chunk = Load(from + at);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), chunk);
            others = _mm256_or_si256(others, _mm256_subs_epi8(chunk, _mm256_set1_epi8(32)));
        }
        return Mask(others) != 0;
    }
    // The bytes of the chunk at from that passed has bits for, in order, to the front of to:
    // eight at a time, each eight stored whole, so up to a chunk is written.
    [[gnu::target("avx2")]] static void PackPassed(const uint8_t* from, uint8_t* to, uint32_t passed) {
        uint32_t length = 0;
        for (uint32_t eight = 0; eight < ChunkBytes; eight += 8) {
            const uint32_t bits = passed >> eight & 0xFF;
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + eight));
            const __m128i order = _mm_cvtsi64_si128(static_cast<long long>(PackOrders.Of[bits]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + length), _mm_shuffle_epi8(bytes, order));
            length += static_cast<uint32_t>(std::popcount(bits));
        }
    }
};
#endif

// Copies chunks chunks from from to to and returns the index of the first byte among
// them outside 32..127, or the whole span when there is none. A caller that needs fewer
// bytes passes the same number of chunks every time and ignores what lies past its
// count: a loop that always runs the same length is one the processor predicts. The first
// chunk is looked at on its own, as a stretch of text between dropped bytes mostly ends in
// it; past it, the copy notes only whether such a byte came by, and where it lies is
// searched afterwards, as most lines of running text hold none.
template <class Scan>
KELVO_INLINE uint32_t CopyPrintable(const uint8_t* from, uint8_t* to, uint32_t chunks) {
    constexpr uint32_t chunkBytes = Scan::ChunkBytes;
    const uint32_t first = Scan::OthersMask(from);
    Scan::CopyChunk(to, from);
    if (first != 0) return static_cast<uint32_t>(std::countr_zero(first));
    const uint32_t span = chunks * chunkBytes;
    if (!Scan::CopyNoteOthers(from + chunkBytes, to + chunkBytes, span - chunkBytes)) return span;
    for (uint32_t at = chunkBytes;; at += chunkBytes) {
        const uint32_t others = Scan::OthersMask(from + at);
        if (others != 0) return at + static_cast<uint32_t>(std::countr_zero(others));
    }
}

// The end (index + 1) of the last blank among the count bytes at from, or 0 when none is;
// searched from the end, where the break of a full line nearly always lies. Reads whole
// chunks from from onwards, up to a chunk less one byte past count when count is below
// a chunk.
template <class Scan>
KELVO_INLINE uint32_t LastBlankEnd(const uint8_t* from, uint32_t count) {
    constexpr uint32_t chunkBytes = Scan::ChunkBytes;
    for (uint32_t upTo = count; upTo > 0;) {
        const uint32_t start = upTo >= chunkBytes ? upTo - chunkBytes : 0;
        const uint32_t blanks = Scan::BlankMask(from + start) & Below(upTo - start);
        if (blanks != 0) return start + 32 - static_cast<uint32_t>(std::countl_zero(blanks));
        upTo = start;
    }
    return 0;
}

// How many of the bytes at from, up to about limit, lie outside 32..127 and are no CR:
// the bytes the program's own set drops. Whole chunks only, never past limit; the caller
// takes what is left byte by byte.
template <class Scan>
KELVO_INLINE uint32_t DroppedRun(const uint8_t* from, uint32_t limit) {
    constexpr uint32_t chunkBytes = Scan::ChunkBytes;
    uint32_t run = 0;
    for (; run + chunkBytes <= limit; run += chunkBytes) {
        const uint32_t passed =
            ~(Scan::OthersMask(from + run) & ~Scan::CrMask(from + run)) & Below(chunkBytes);
        if (passed != 0) return run + static_cast<uint32_t>(std::countr_zero(passed));
    }
    return run;
}

// The refill reads its text 64 bytes at a time: a line of prose runs on for tens to
// hundreds of bytes, and one mask of 64 tells both whether and where it ends.
inline constexpr uint32_t Mask64Bytes = 64;

// The mask of the 64 bytes at at, made of as many of the scan's chunk masks as they hold.
template <class Scan, auto ChunkMask>
KELVO_INLINE uint64_t Mask64(const uint8_t* at) {
    uint64_t mask = 0;
    for (uint32_t chunk = 0; chunk < Mask64Bytes; chunk += Scan::ChunkBytes) {
        mask |= uint64_t{ChunkMask(at + chunk)} << chunk;
    }
    return mask;
}
template <class Scan>
KELVO_INLINE uint64_t OthersMask64(const uint8_t* at) {
    return Mask64<Scan, Scan::OthersMask>(at);
}
template <class Scan>
KELVO_INLINE uint64_t BlankMask64(const uint8_t* at) {
    return Mask64<Scan, Scan::BlankMask>(at);
}

// The index of the first byte outside 32..127 at from, looked for 64 bytes at a time for
// as long as a whole 64 lies within readable and the search has not reached limit; where
// none is found, the index the search stopped at, which a caller goes on from byte by byte.
template <class Scan>
KELVO_INLINE uint32_t PrintableBy64(const uint8_t* from, uint32_t readable, uint32_t limit) {
    uint32_t at = 0;
    for (; at + Mask64Bytes <= readable && at < limit; at += Mask64Bytes) {
        const uint64_t others = OthersMask64<Scan>(from + at);
        if (others != 0) return at + static_cast<uint32_t>(std::countr_zero(others));
    }
    return at;
}

// LastBlankEnd for any count, reading nothing past it: the chunked search where count
// holds a chunk, the bytes one by one below that.
inline uint32_t LastBlankEndBytewise(const uint8_t* from, uint32_t count) {
    while (count > 0 && from[count - 1] != Blank) --count;
    return count;
}
template <class Scan>
KELVO_INLINE uint32_t LastBlankEndWithin(const uint8_t* from, uint32_t count) {
    return count >= Scan::ChunkBytes ? LastBlankEnd<Scan>(from, count) : LastBlankEndBytewise(from, count);
}

// Copies count bytes as whole copy units of sixteen, at least one: up to fifteen bytes past
// them (sixteen when count is 0) are read and written, which the callers leave room for.
// The first copy unit goes unconditionally, as the count is nearly always below 16.
inline constexpr uint32_t CopyUnitBytes = 16;
KELVO_INLINE void CopyUnits(uint8_t* to, const uint8_t* from, uint32_t count) {
    std::memcpy(to, from, CopyUnitBytes);
    for (uint32_t at = CopyUnitBytes; at < count; at += CopyUnitBytes)
        std::memcpy(to + at, from + at, CopyUnitBytes);
}

#undef KELVO_INLINE

// How many of the count bytes at from lie below 128. UTF-8 text is mostly ASCII, so the
// test takes 64 bytes at a time (eight words taken together, which the compiler turns into
// vector loads), then eight, then one; which byte of a word is which does not matter to it.
inline uint32_t AsciiRun(const uint8_t* from, uint32_t count) {
    uint32_t run = 0;
    for (; run + 64 <= count; run += 64) {
        uint64_t words[8];
        std::memcpy(words, from + run, sizeof words);
        uint64_t any = 0;
        for (const uint64_t word : words) any |= word;
        if ((any & Portable::HighBits) != 0) break;
    }
    for (uint64_t word = 0; run + 8 <= count; run += 8) {
        std::memcpy(&word, from + run, 8);
        if ((word & Portable::HighBits) != 0) break;
    }
    while (run < count && from[run] < 128) ++run;
    return run;
}

}  // namespace TextChunks
