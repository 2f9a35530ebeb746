// Throughput of Reformatter::ProcessBlock on full 65535-byte blocks of ordinary text: one
// paragraph per CR LF line, words of English-like lengths, some blank and short lines.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/Reformatter.h"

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

void ProcessBlockThroughput(benchmark::State& state) {
    const auto wrap = static_cast<int16_t>(state.range(0));
    constexpr uint16_t BufSize = 65535;
    std::vector<uint8_t> in = TextBlock(BufSize, 1234);
    std::vector<uint8_t> out(BufSize);
    Reformatter filter;
    filter.SetupReflow(wrap, 5);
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
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytesTaken),
                                                 benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytesTaken) / 1e6,
                                                benchmark::Counter::kIsRate);
}

BENCHMARK(ProcessBlockThroughput)->Arg(75)->Arg(20)->Arg(255);

}  // namespace
