#pragma once
// The reflow's way through running text, beside the byte-by-byte definition in
// Reformatter.cpp: which scan it takes, and the word-at-a-time copy the gathering uses.

#include <array>
#include <cstdint>

// The scans the fast path can be built on, widest last. Every one gives the same output;
// the widest this processor has is taken, and a test may choose any that runs here.
enum class ScanPath : uint8_t { Portable = 0, Sse2 = 1, Avx2 = 2 };
inline constexpr std::array<ScanPath, 3> AllScanPaths = {ScanPath::Portable, ScanPath::Sse2, ScanPath::Avx2};

// Whether this build holds the scan and this processor runs it.
bool ScanPathRuns(ScanPath path);
ScanPath BestScanPath();

// Printable text eight bytes at a time, while eight bytes of the block remain: copies the
// bytes of 32..127 at from to to, up to limit, and returns their number; blankEnd becomes
// the end of the last blank among them when there is one. Each word is stored whole (the
// pending line has room behind it for that); the caller's byte loop finishes the run.
uint32_t CopyPrintableRun(const uint8_t* from, uint8_t* to, uint32_t limit, uint32_t blockLeft,
                          uint32_t& blankEnd);
