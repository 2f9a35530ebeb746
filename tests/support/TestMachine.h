#pragma once
// A fresh stand-in machine for one test case: scripted keys, no terminal (or one that
// records what it is shown), a heap of any size and drive C: over any host folder, such
// as a test's ScratchDir.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MachineRecord.h"
#include "common/Globals.h"
#include "common/RunState.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MemoryByteSource.h"

struct TestMachineOptions {
    std::string Keys;  // the bytes a user would type
    uint32_t HeapSizeBytes = 512 * 1024;
    bool Monochrome = false;
    std::vector<std::string> Params;
    std::string HostRoot = "/";
    std::string HostCurrentDir;         // empty: the root of HostRoot
    std::unique_ptr<ByteSource> Input;  // when set, the key source in place of Keys
    MachineRecord* Record = nullptr;    // when set, every screen, bell and delay is kept there
    RunOptions Options;                 // the run's options, as the host would have read them
    RunSettings Settings;               // what the host would have told the machine besides
};

// The machine's config as the host would build it for these options.
inline MachineConfig TestMachineConfig(TestMachineOptions options) {
    MachineConfig config;
    config.HeapSizeBytes = options.HeapSizeBytes;
    config.Monochrome = options.Monochrome;
    config.Params = std::move(options.Params);
    config.HostRoot = std::move(options.HostRoot);
    config.HostCurrentDir = std::move(options.HostCurrentDir);
    config.Options = options.Options;
    config.Settings = std::move(options.Settings);
    config.Input = options.Input ? std::move(options.Input)
                                 : std::make_unique<MemoryByteSource>(std::move(options.Keys));
    if (options.Record != nullptr) {
        config.Screen = std::make_unique<RecordingRenderer>(*options.Record);
        config.Time = std::make_unique<RecordingClock>(*options.Record);
    }
    return config;
}

// Installs a fresh machine and puts all of the program's own state back to how a run
// starts, as a fresh process finds both.
inline Machine& FreshMachine(TestMachineOptions options = {}) {
    ResetRunState();
    return InstallMachine(TestMachineConfig(std::move(options)));
}

// The characters of a screen row (1-based), columns from..to inclusive.
inline std::string ScreenText(int row, int from = 1, int to = 80) {
    std::string text;
    const VideoMemory& video = TheMachine().Video;
    for (int column = from; column <= to; ++column) {
        text.push_back(static_cast<char>(video.CharAt(column, row)));
    }
    return text;
}

// The visible screen's characters and attributes as they stand.
inline ScreenCells VisibleCells() {
    ScreenCells cells{};
    std::memcpy(cells.data(), TheMachine().Video.Data(), cells.size());
    return cells;
}

// Fills the visible screen so that no two cells are alike (characters 33..126 and
// attributes 1..127 repeat at different periods) and none is a blank: a cell put back in
// the wrong place, or cleared, shows.
inline void FillPattern() {
    VideoMemory& video = TheMachine().Video;
    for (uint32_t cell = 0; cell < VisibleBytes / 2; ++cell) {
        video.PokeCell(cell * 2, static_cast<uint16_t>((cell % 94 + 33) | ((cell % 127 + 1) << 8)));
    }
}
