#pragma once
// A fresh stand-in machine for one test case: scripted keys, no terminal, a heap of any
// size and drive C: over a temporary folder of its own.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Globals.h"
#include "platform/machine/MemoryByteSource.h"
#include "platform/machine/Machine.h"

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return Path; }

private:
    std::filesystem::path Path;
};

struct TestMachineOptions {
    std::string Keys;                 // the bytes a user would type
    uint32_t HeapSizeBytes = 512 * 1024;
    bool Monochrome = false;
    std::vector<std::string> Params;
    std::string HostRoot = "/";
    std::string HostCurrentDir;       // empty: the root of HostRoot
};

// Builds a fresh machine and resets the shared globals.
inline Machine& FreshMachine(TestMachineOptions options = {}) {
    ResetGlobals();
    MachineConfig config;
    config.HeapSizeBytes = options.HeapSizeBytes;
    config.Monochrome = options.Monochrome;
    config.Params = std::move(options.Params);
    config.HostRoot = std::move(options.HostRoot);
    config.HostCurrentDir = std::move(options.HostCurrentDir);
    config.Input = std::make_unique<MemoryByteSource>(std::move(options.Keys));
    return ResetMachine(std::move(config));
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
