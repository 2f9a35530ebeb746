#include "platform/dosfs/LfText.h"

#include <cstdint>

#include "common/LineEnds.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr char CrByte = static_cast<char>(Cr);
constexpr char LfByte = static_cast<char>(Lf);

#if defined(__x86_64__)
// Sixty-four bytes at a time while both sides have room for two such steps: the step is
// stored whole, and the bytes after the one line end in it that changes are stored again
// one place over. In the pack a step with no such end does the second store too, past the
// bytes that count, so that no branch waits on the output's short lines. A step with two
// or more goes up to its first; the byte-wise loop finishes what is too near either
// side's end. Four vectors of SSE2, which every x86-64 has, or
// two of AVX2 where the processor has it. Each takes the bytes at an address, so that no
// vector passes between functions.
constexpr std::size_t StepBytes = 64;

struct Sse2 {
    static __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static uint64_t Mask(const char* at, __m128i byte) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(at), byte)));
    }
    // One bit for each of the 64 bytes at at that equals byte.
    static uint64_t Matches(const char* at, char byte) {
        const __m128i bytes = _mm_set1_epi8(byte);
        return Mask(at, bytes) | Mask(at + 16, bytes) << 16 | Mask(at + 32, bytes) << 32 |
               Mask(at + 48, bytes) << 48;
    }
    static void Copy(char* to, const char* from) {
        for (std::size_t i = 0; i < StepBytes; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), Load(from + i));
    }
};

struct Avx2 {
    [[gnu::target("avx2")]] static __m256i Load(const char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    [[gnu::target("avx2")]] static uint64_t Matches(const char* at, char byte) {
        const __m256i bytes = _mm256_set1_epi8(byte);
        const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(at), bytes)));
        const auto high =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(at + 32), bytes)));
        return low | uint64_t{high} << 32;
    }
    [[gnu::target("avx2")]] static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), Load(from + 32));
    }
};

bool Several(uint64_t mask) { return (mask & (mask - 1)) != 0; }
std::size_t First(uint64_t mask) { return static_cast<std::size_t>(__builtin_ctzll(mask)); }

// An LF is lone when the byte before it, in the step or before it, is no CR; its CR goes
// in front of it. The counts are kept in locals: every byte stored through to may alias
// anything the compiler cannot see, and counts reloaded after each store would chain the
// steps.
template <typename Vector>
[[gnu::always_inline]] inline void SpreadSteps(const char* from, std::size_t size, char* to, std::size_t room,
                                               LfCopy& counts, bool& crBeforeHere) {
    LfCopy done = counts;
    bool crBefore = crBeforeHere;
    while (done.Taken + 2 * StepBytes <= size && done.Given + 2 * StepBytes + 1 <= room) {
        const char* at = from + done.Taken;
        const uint64_t crs = Vector::Matches(at, CrByte);
        const uint64_t lone = Vector::Matches(at, LfByte) & ~((crs << 1) | (crBefore ? 1u : 0u));
        Vector::Copy(to + done.Given, at);
        // An LF comes once a line, and lines read are mostly long: a step without one is
        // the common case here, and the branch is taken the same way time after time.
        if (lone == 0) {
            done.Taken += StepBytes;
            done.Given += StepBytes;
            crBefore = (crs >> (StepBytes - 1)) != 0;
            continue;
        }
        if (Several(lone)) {
            const std::size_t first = First(lone);
            done.Taken += first + 1;
            done.Given += first;
            to[done.Given++] = CrByte;
            to[done.Given++] = LfByte;
            crBefore = false;
            continue;
        }
        const std::size_t first = First(lone);
        to[done.Given + first] = CrByte;
        Vector::Copy(to + done.Given + first + 1, at + first);
        done.Taken += StepBytes;
        done.Given += StepBytes + 1;
        crBefore = (crs >> (StepBytes - 1)) != 0;
    }
    counts = done;
    crBeforeHere = crBefore;
}

// A CR is dropped when the byte after it is an LF, so a step looks one byte past itself.
template <typename Vector>
[[gnu::always_inline]] inline void PackSteps(const char* from, std::size_t size, char* to, std::size_t room,
                                             LfCopy& counts) {
    LfCopy done = counts;
    while (done.Taken + 2 * StepBytes <= size && done.Given + 2 * StepBytes <= room) {
        const char* at = from + done.Taken;
        const uint64_t lfAfter = Vector::Matches(at, LfByte) >> 1 | uint64_t{at[StepBytes] == LfByte}
                                                                        << (StepBytes - 1);
        const uint64_t dropped = Vector::Matches(at, CrByte) & lfAfter;
        Vector::Copy(to + done.Given, at);
        if (Several(dropped)) {
            const std::size_t first = First(dropped);
            done.Taken += first + 1;
            done.Given += first;
            continue;
        }
        const std::size_t skip = dropped != 0 ? 1 : 0;
        const std::size_t first = dropped != 0 ? First(dropped) : StepBytes - 1;
        Vector::Copy(to + done.Given + first, at + first + skip);
        done.Taken += StepBytes;
        done.Given += StepBytes - skip;
    }
    counts = done;
}

// With the byte compress and expand of AVX-512 a step takes any number of line ends in
// one store: the pack closes its 64 bytes up over the CRs it drops, and the spread opens
// 63 bytes out to 64 around the CR it puts in. No branch then waits on the lines' lengths,
// and each step is one store, not the two or four of the steps above.
[[gnu::target("avx512f,avx512bw,avx512vbmi2")]] void SpreadAvx512(const char* from, std::size_t size,
                                                                  char* to, std::size_t room, LfCopy& counts,
                                                                  bool& crBeforeHere) {
    LfCopy done = counts;
    bool crBefore = crBeforeHere;
    const __m512i crs = _mm512_set1_epi8(CrByte);
    const __m512i lfs = _mm512_set1_epi8(LfByte);
    while (done.Taken + StepBytes <= size && done.Given + StepBytes <= room) {
        const __m512i bytes = _mm512_loadu_si512(from + done.Taken);
        const uint64_t crMask = _mm512_cmpeq_epi8_mask(bytes, crs);
        const uint64_t lone = _mm512_cmpeq_epi8_mask(bytes, lfs) & ~((crMask << 1) | (crBefore ? 1u : 0u));
        if (lone == 0) {
            _mm512_storeu_si512(to + done.Given, bytes);
            done.Taken += StepBytes;
            done.Given += StepBytes;
            crBefore = (crMask >> (StepBytes - 1)) != 0;
            continue;
        }
        const std::size_t first = First(lone);
        if (Several(lone)) {
            _mm512_storeu_si512(to + done.Given, bytes);
            done.Taken += first + 1;
            done.Given += first;
            to[done.Given++] = CrByte;
            to[done.Given++] = LfByte;
            crBefore = false;
            continue;
        }
        // The CR goes in at first, and the 63 bytes around it fill the step; an LF at the
        // step's last place is left for the next, behind the CR already given.
        _mm512_storeu_si512(to + done.Given, _mm512_mask_expand_epi8(crs, ~(uint64_t{1} << first), bytes));
        done.Taken += StepBytes - 1;
        done.Given += StepBytes;
        crBefore = first == StepBytes - 1 || ((crMask >> (StepBytes - 2)) & 1) != 0;
    }
    counts = done;
    crBeforeHere = crBefore;
}

[[gnu::target("avx512f,avx512bw,avx512vbmi2")]] void PackAvx512(const char* from, std::size_t size, char* to,
                                                                std::size_t room, LfCopy& counts) {
    LfCopy done = counts;
    const __m512i crs = _mm512_set1_epi8(CrByte);
    const __m512i lfs = _mm512_set1_epi8(LfByte);
    // A CR is dropped when the byte after it is an LF: the LFs are looked for one byte on.
    while (done.Taken + StepBytes + 1 <= size && done.Given + StepBytes <= room) {
        const char* at = from + done.Taken;
        const __m512i bytes = _mm512_loadu_si512(at);
        const uint64_t dropped =
            _mm512_cmpeq_epi8_mask(bytes, crs) & _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + 1), lfs);
        _mm512_storeu_si512(to + done.Given, _mm512_maskz_compress_epi8(~dropped, bytes));
        done.Taken += StepBytes;
        done.Given += StepBytes - static_cast<std::size_t>(__builtin_popcountll(dropped));
    }
    counts = done;
}

[[gnu::target("avx2")]] void SpreadAvx2(const char* from, std::size_t size, char* to, std::size_t room,
                                        LfCopy& done, bool& crBefore) {
    SpreadSteps<Avx2>(from, size, to, room, done, crBefore);
}
[[gnu::target("avx2")]] void PackAvx2(const char* from, std::size_t size, char* to, std::size_t room,
                                      LfCopy& done) {
    PackSteps<Avx2>(from, size, to, room, done);
}

void Spread(LfSteps steps, const char* from, std::size_t size, char* to, std::size_t room, LfCopy& done,
            bool& crBefore) {
    if (steps == LfSteps::Avx512) SpreadAvx512(from, size, to, room, done, crBefore);
    if (steps == LfSteps::Avx2) SpreadAvx2(from, size, to, room, done, crBefore);
    if (steps == LfSteps::Sse2) SpreadSteps<Sse2>(from, size, to, room, done, crBefore);
}
void Pack(LfSteps steps, const char* from, std::size_t size, char* to, std::size_t room, LfCopy& done) {
    if (steps == LfSteps::Avx512) PackAvx512(from, size, to, room, done);
    if (steps == LfSteps::Avx2) PackAvx2(from, size, to, room, done);
    if (steps == LfSteps::Sse2) PackSteps<Sse2>(from, size, to, room, done);
}
#else
void Spread(LfSteps, const char*, std::size_t, char*, std::size_t, LfCopy&, bool&) {}
void Pack(LfSteps, const char*, std::size_t, char*, std::size_t, LfCopy&) {}
#endif

}  // namespace

bool LfStepsRun(LfSteps steps) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (steps == LfSteps::Avx512) {
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512vbmi2") != 0;
    }
    if (steps == LfSteps::Avx2) return __builtin_cpu_supports("avx2") != 0;
    return true;
#else
    return steps == LfSteps::Bytes;
#endif
}

LfSteps BestLfSteps() {
    static const LfSteps best = LfStepsRun(LfSteps::Avx512) ? LfSteps::Avx512
                                : LfStepsRun(LfSteps::Avx2) ? LfSteps::Avx2
                                : LfStepsRun(LfSteps::Sse2) ? LfSteps::Sse2
                                                            : LfSteps::Bytes;
    return best;
}

LfCopy SpreadLfText(const char* from, std::size_t size, char* to, std::size_t room, LfReading& state,
                    LfSteps steps) {
    LfCopy done;
    if (state.LfOwed && room > 0) {
        to[done.Given++] = LfByte;
        state.LfOwed = false;
    }
    bool crBefore = state.CrBefore;
    // The steps stop only where the bytes left on one side are too few for them, so what
    // is left goes byte by byte.
    Spread(steps, from, size, to, room, done, crBefore);
    while (done.Taken < size && done.Given < room) {
        const char byte = from[done.Taken++];
        if (byte == LfByte && !crBefore) {
            to[done.Given++] = CrByte;
            if (done.Given == room) {
                state.LfOwed = true;
                crBefore = false;
                break;
            }
        }
        to[done.Given++] = byte;
        crBefore = byte == CrByte;
    }
    state.CrBefore = crBefore;
    return done;
}

LfCopy PackLfText(const char* from, std::size_t size, char* to, std::size_t room, LfWriting& state,
                  LfSteps steps) {
    LfCopy done;
    if (state.CrHeld && size > 0) {
        if (from[0] != LfByte) {
            if (room == 0) return done;
            to[done.Given++] = CrByte;
        }
        state.CrHeld = false;
    }
    Pack(steps, from, size, to, room, done);
    while (done.Taken < size) {
        const char byte = from[done.Taken];
        if (byte == CrByte && done.Taken + 1 == size) {
            ++done.Taken;
            state.CrHeld = true;
            break;
        }
        if (byte == CrByte && from[done.Taken + 1] == LfByte) {
            ++done.Taken;
            continue;
        }
        if (done.Given == room) break;
        to[done.Given++] = byte;
        ++done.Taken;
    }
    return done;
}
