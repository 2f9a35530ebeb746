/*
 * Finds the widest chunk scan this processor can run, testing each candidate and keeping the
 * answer for later calls.
 */
#include "engine/reflow/ScanPaths.h"

bool ScanPathRuns(ScanPath path) {
    switch (path) {
#if defined(KELVO_X86_SCANS)
        // Every processor of this kind has SSE2.
        case ScanPath::Portable:
        case ScanPath::Sse2:
            return true;
        case ScanPath::Avx2:
            // Must come first: it fills in the processor data the next call reads.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2");
#else
        case ScanPath::Portable:
            return true;
        default:
            return false;
#endif
    }
    return false;
}

ScanPath BestScanPath() {
    static const ScanPath best = [] {
        // Widest first, so without AVX2 an x86-64 processor settles on Sse2.
        for (auto path = AllScanPaths.rbegin(); path != AllScanPaths.rend(); ++path) {
            if (ScanPathRuns(*path)) return *path;
        }
        return ScanPath::Portable;
    }();
    return best;
}
