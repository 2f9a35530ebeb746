// Throughput of Reformatter::ProcessBlock on full 65535-byte blocks: ordinary text (one
// paragraph per CR LF line, words of English-like lengths, some blank and short lines),
// and blocks that are mostly dropped bytes (all NUL, random binary, text in the upper half
// of the code page); each with every scan the fast path can take on this processor. And
// Refiller::ProcessBlock on the ordinary text and on hard-wrapped text (the same words in
// lines of at most 72 columns, paragraphs between empty lines), in each of its fills,
// beside the reflow's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/refill/Refiller.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/RunningText.h"

namespace {

std::vector<uint8_t> TextBlock(std::size_t sizeBytes, uint32_t seed) {
    std::mt19937 random(seed);
    // Word lengths of running English text, 1 to 12 letters, most of them 2 to 6.
    std::discrete_distribution<int> wordLength({0, 3, 17, 20, 15, 11, 9, 8, 6, 4, 3, 2, 2});
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> paragraphWords(5, 160);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<uint8_t> text;
    text.reserve(sizeBytes);
    while (text.size() < sizeBytes) {
        const int words = percent(random) < 15 ? 0 : paragraphWords(random);
        for (int w = 0; w < words; ++w) {
            if (w > 0) text.push_back(' ');
            const int letters = wordLength(random);
            for (int i = 0; i < letters; ++i) text.push_back(static_cast<uint8_t>('a' + letter(random)));
            if (percent(random) < 8) text.push_back(percent(random) < 50 ? ',' : '.');
        }
        text.push_back('\r');
        text.push_back('\n');
    }
    text.resize(sizeBytes);
    return text;
}

// The ordinary text's paragraphs wrapped as a mail program or an editor wraps them: lines
// broken after the last word that fits in 72 columns, an empty line between paragraphs.
std::vector<uint8_t> HardWrappedBlock(std::size_t sizeBytes) {
    const std::vector<uint8_t> text = TextBlock(sizeBytes, 1234);
    std::vector<uint8_t> wrapped;
    wrapped.reserve(sizeBytes * 11 / 10);
    std::size_t lineStart = 0;
    std::size_t lastBlank = 0;
    for (const uint8_t c : text) {
        if (c == '\n') continue;
        if (c == '\r') {
            wrapped.insert(wrapped.end(), {'\r', '\n', '\r', '\n'});
            lineStart = wrapped.size();
            lastBlank = 0;
            continue;
        }
        if (c == ' ') lastBlank = wrapped.size();
        wrapped.push_back(c);
        if (wrapped.size() - lineStart > 72 && lastBlank > lineStart) {
            wrapped[lastBlank] = '\r';
            wrapped.insert(wrapped.begin() + static_cast<std::ptrdiff_t>(lastBlank) + 1, '\n');
            lineStart = lastBlank + 2;
            lastBlank = 0;
        }
    }
    wrapped.resize(sizeBytes);
    return wrapped;
}

enum class BlockKind { Text = 0, Nul = 1, Binary = 2, UpperHalf = 3, HardWrapped = 4 };

std::vector<uint8_t> Block(BlockKind kind, std::size_t sizeBytes) {
    if (kind == BlockKind::Text) return TextBlock(sizeBytes, 1234);
    if (kind == BlockKind::HardWrapped) return HardWrappedBlock(sizeBytes);
    std::vector<uint8_t> block(sizeBytes, 0);
    std::mt19937 random(99);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    for (uint8_t& b : block) {
        if (kind == BlockKind::Binary) b = static_cast<uint8_t>(anyByte(random));
        if (kind == BlockKind::UpperHalf) {
            // Words of letters from 128 up, blanks between them, a CR LF now and then.
            const int p = percent(random);
            b = static_cast<uint8_t>(p < 15 ? ' ' : p < 16 ? '\r' : 128 + anyByte(random) % 128);
        }
    }
    return block;
}

// ProcessBlock again and again on one full block of the kind asked for.
void TimeBlocks(benchmark::State& state, BlockFilter& filter, BlockKind kind) {
    constexpr uint16_t BufSize = 65535;
    std::vector<uint8_t> in = Block(kind, BufSize);
    std::vector<uint8_t> out(BufSize);
    filter.InBuf = in.data();
    filter.OutBuf = out.data();
    filter.BufSize = BufSize;
    filter.BytesRead = BufSize;
    int64_t bytesTaken = 0;
    for (auto _ : state) {
        filter.InPos = 0;
        filter.OutCount = 0;
        filter.ProcessBlock();
        bytesTaken += filter.InPos;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Bytes of input taken per second; the output may stop a block a little short.
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytesTaken), benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(bytesTaken) / 1e6, benchmark::Counter::kIsRate);
}

void ProcessBlockThroughput(benchmark::State& state) {
    const auto wrap = static_cast<int16_t>(state.range(0));
    const auto path = static_cast<ScanPath>(state.range(1));
    if (!ScanPathRuns(path)) {
        state.SkipWithError("this processor lacks the scan");
        return;
    }
    Reformatter filter;
    filter.SetupReflow(wrap, 5);
    filter.Path = path;
    TimeBlocks(state, filter, static_cast<BlockKind>(state.range(2)));
}

bool DosText() { return false; }

void RefillThroughput(benchmark::State& state) {
    // Static, as the program's own: the paragraph's held first line is 64 KiB.
    static Refiller filter;
    filter.SetupRefill(
        static_cast<int16_t>(state.range(0)), 0,
        RunOptions{.Utf8 = state.range(2) != 0, .Fill = static_cast<JoinFill>(state.range(3))});
    filter.TextFormIsLfOnly = DosText;
    TimeBlocks(state, filter, static_cast<BlockKind>(state.range(1)));
}

// Arguments: line length, scan (0 portable, 1 SSE2, 2 AVX2), block (0 text, 1 NUL,
// 2 binary, 3 upper-half text, 4 hard-wrapped text).
BENCHMARK(ProcessBlockThroughput)
    ->ArgNames({"line", "scan", "block"})
    ->ArgsProduct({{75, 20, 255}, {0, 1, 2}, {0}})
    ->ArgsProduct({{75}, {0, 1, 2}, {1, 2, 3}})
    ->ArgsProduct({{75}, {2}, {4}});

// Arguments: line length, block (0 text, 4 hard-wrapped text), UTF-8 (0 or 1), fill (0 even,
// 1 first fit, 2 unwrap).
BENCHMARK(RefillThroughput)
    ->ArgNames({"line", "block", "utf8", "fill"})
    ->ArgsProduct({{75, 40}, {0, 4}, {0, 1}, {0, 1}})
    ->ArgsProduct({{75}, {0, 4}, {0}, {2}});

}  // namespace
