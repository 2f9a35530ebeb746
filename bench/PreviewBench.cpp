// One update of the preview: the run's filter over a full first block of 65,535 bytes, its
// first seven lines turned into cells, for each mode and for the blocks that keep it
// longest (text in another script, bytes the reflow drops, one paragraph with no blank).
// And one switch of a mode at the settings window, as the user makes it: the run's options
// changed, the lines made again in the other mode and the window drawn again, the input
// read from a file of its own by the preview as a run reads it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/RunState.h"
#include "dialogs/FileSelection.h"
#include "engine/preview/PreviewText.h"
#include "engine/preview/PreviewWindow.h"
#include "platform/machine/Machine.h"
#include "platform/services/CommandLine.h"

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

// The switches: 0 join mode (F3, the indent with it), 1 the reading (F4), 2 the fill in join
// mode (F5); each iteration switches once, so that every other one goes back.
void PreviewSwitch(benchmark::State& state) {
    const auto kind = static_cast<BlockKind>(state.range(0));
    const auto key = state.range(1);
    const std::vector<uint8_t> block = Block(kind);
    char folder[] = "/tmp/kelvo-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::ofstream(std::string(folder) + "/notes.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    ResetRunState();
    InstallMachine({.HostRoot = folder, .Options = {.Join = key == 2, .Utf8 = true, .Preview = true}});
    AssignFile(InFile, "C:\\NOTES.TXT");
    PreviewWindow& preview = ThePreview();
    uint16_t indent = key == 2 ? 0 : 5;
    preview.Open(75, indent);
    for (auto _ : state) {
        const RunOptions& options = TheRunOptions();
        if (key == 0) {
            ChooseJoinMode(!options.Join);
            indent = options.Join ? 0 : 5;
        } else if (key == 1) {
            ChooseUtf8Text(!options.Utf8);
        } else {
            ChooseJoinFill(options.Fill == JoinFill::Even ? JoinFill::Greedy : JoinFill::Even);
        }
        preview.ShowSwitched(75, indent);
    }
    preview.Close();
    std::filesystem::remove_all(folder);
}

// Arguments: block (0 text, 1 Greek, 4 hard-wrapped), key (0 F3, 1 F4, 2 F5).
BENCHMARK(PreviewSwitch)
    ->ArgNames({"block", "key"})
    ->ArgsProduct({{0, 1, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
