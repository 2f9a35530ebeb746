#pragma once
// Which of the chunk scans a fast path runs on, chosen once at run time: the reflow's way
// through running text and the refill's runs of clean text, word search and break search
// all take it, by one dispatch. Each fast path is built once for each scan, each copy
// inlined into code built for that scan's instructions, so that the widest scan the
// processor has runs where the build itself may assume only the narrowest.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflow/TextChunks.h"

// The scans a fast path can be built on, widest last. Every one gives the same output;
// the widest this processor has is taken, and a test may choose any that runs here.
enum class ScanPath : uint8_t { Portable = 0, Sse2 = 1, Avx2 = 2 };
inline constexpr std::array<ScanPath, 3> AllScanPaths = {ScanPath::Portable, ScanPath::Sse2, ScanPath::Avx2};

// Whether this build holds the scan and this processor runs it.
bool ScanPathRuns(ScanPath path);
ScanPath BestScanPath();

namespace ScanDispatch {

// The copy of Kernel's Run for each scan. Kernel::Run is a static member template that is
// always inlined, so that each copy below holds the whole fast path in its own instructions.
template <class Kernel, class... Args>
auto RunPortable(Args&&... args) {
    return Kernel::template Run<TextChunks::Portable>(std::forward<Args>(args)...);
}

#if defined(KELVO_X86_SCANS)
template <class Kernel, class... Args>
auto RunSse2(Args&&... args) {
    return Kernel::template Run<TextChunks::Sse2>(std::forward<Args>(args)...);
}

template <class Kernel, class... Args>
[[gnu::target("avx2")]] auto RunAvx2(Args&&... args) {
    return Kernel::template Run<TextChunks::Avx2>(std::forward<Args>(args)...);
}
#endif

}  // namespace ScanDispatch

// Kernel's fast path on the scan path chooses; a path this build lacks takes the portable one.
template <class Kernel, class... Args>
auto RunOnScan(ScanPath path, Args&&... args) {
    switch (path) {
#if defined(KELVO_X86_SCANS)
        case ScanPath::Avx2:
            return ScanDispatch::RunAvx2<Kernel>(std::forward<Args>(args)...);
        case ScanPath::Sse2:
            return ScanDispatch::RunSse2<Kernel>(std::forward<Args>(args)...);
#endif
        default:
            return ScanDispatch::RunPortable<Kernel>(std::forward<Args>(args)...);
    }
}
