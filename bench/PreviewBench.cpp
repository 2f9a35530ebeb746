// One update of the preview: the run's filter over a full first block of 65,535 bytes, its
// first seven lines turned into cells, for each mode and for the blocks that keep it
// longest (text in another script, bytes the reflow drops, one paragraph with no blank).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/preview/PreviewText.h"

namespace {

enum class BlockKind { Text = 0, Greek = 1, Nul = 2, NoBlank = 3, HardWrapped = 4 };

std::vector<uint8_t> Block(BlockKind kind) {
    std::vector<uint8_t> block;
    block.reserve(MaxBufSizeBytes + 8);
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> letters(1, 9);
    std::uniform_int_distribution<int> letter(0, 23);
    std::uniform_int_distribution<int> words(5, 160);
    while (block.size() < MaxBufSizeBytes) {
        if (kind == BlockKind::Nul) {
            block.push_back(0);
            continue;
        }
        if (kind == BlockKind::NoBlank) {
            block.push_back(static_cast<uint8_t>('a' + letter(random)));
            continue;
        }
        const int count = words(random);
        for (int w = 0; w < count; ++w) {
            const int length = letters(random);
            for (int i = 0; i < length; ++i) {
                if (kind == BlockKind::Greek) {
                    // α to ω: CE B1 to CF 89.
                    const int code = 0x3B1 + letter(random);
                    block.push_back(static_cast<uint8_t>(0xC0 | (code >> 6)));
                    block.push_back(static_cast<uint8_t>(0x80 | (code & 0x3F)));
                } else {
                    block.push_back(static_cast<uint8_t>('a' + letter(random)));
                }
            }
            // Hand-wrapped lines of about 70 columns, or one line a paragraph.
            const bool lineEnd = kind == BlockKind::HardWrapped && w % 12 == 11;
            block.insert(block.end(), lineEnd ? std::initializer_list<uint8_t>{'\r', '\n'}
                                              : std::initializer_list<uint8_t>{' '});
        }
        block.insert(block.end(), {'\r', '\n'});
        if (kind == BlockKind::HardWrapped) block.insert(block.end(), {'\r', '\n'});
    }
    block.resize(MaxBufSizeBytes);
    return block;
}

PreviewBlocks Blocks;

void PreviewUpdate(benchmark::State& state) {
    const auto kind = static_cast<BlockKind>(state.range(0));
    const std::vector<uint8_t> block = Block(kind);
    const FirstBlock read{.Bytes = MaxBufSizeBytes};
    const RunOptions options{.Join = state.range(1) != 0, .Utf8 = state.range(2) != 0};
    const auto lineLength = static_cast<int16_t>(state.range(3));
    for (auto _ : state) {
        const PreviewLines lines = ReflowForPreview(block.data(), read, options, lineLength, 5, Blocks);
        benchmark::DoNotOptimize(lines);
    }
}

// Arguments: block (0 text, 1 Greek, 2 NUL, 3 no blank, 4 hard-wrapped), join, UTF-8, line
// length.
BENCHMARK(PreviewUpdate)
    ->ArgNames({"block", "join", "utf8", "line"})
    ->ArgsProduct({{0, 2, 3, 4}, {0, 1}, {0, 1}, {75}})
    ->ArgsProduct({{1}, {0, 1}, {1}, {11, 75, 255}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
