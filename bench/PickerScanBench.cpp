// What the file picker does before it draws anything: NormalizePath on "*.*", the scan of
// the directory into the list (find-first and find-next over the host directory, one
// stat per entry taken, at most DirListCapacity of them) and the sort by name. Each
// iteration runs on a fresh machine, as a run opens the picker on a directory it has not
// named yet; building the machine is not timed.
//
// Directories of 2000 and 20,000 files, with names that are 8.3 names already
// ("f00042.txt") or long names that each need an alias ("chapter 00042 draft.text").

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "dos/DirScan.h"

namespace {

// One folder per kind and size, made once per process and removed at its end.
class FileFolder {
public:
    FileFolder(int files, bool longNames) {
        for (int i = 0; i < files; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, longNames ? "chapter %05d draft.text" : "f%05d.txt", i);
            const int fd = ::open(Dir.Host(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                // A few bytes, so that sizes differ as in a real folder.
                const std::string body(static_cast<std::size_t>(i % 97), 'x');
                if (::write(fd, body.data(), body.size()) < 0) std::perror("write");
                ::close(fd);
            }
        }
    }
    std::string Path() const { return Dir.Path(); }

private:
    ScratchDir Dir;
};

const FileFolder& FolderFor(int files, bool longNames) {
    if (files <= 2000) {
        if (longNames) {
            static const FileFolder folder(2000, true);
            return folder;
        }
        static const FileFolder folder(2000, false);
        return folder;
    }
    if (longNames) {
        static const FileFolder folder(20000, true);
        return folder;
    }
    static const FileFolder folder(20000, false);
    return folder;
}

void OpenPicker(benchmark::State& state) {
    const FileFolder& folder = FolderFor(static_cast<int>(state.range(0)), state.range(1) != 0);

    int16_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TestMachineOptions options;
        options.HostRoot = folder.Path();
        FreshMachine(std::move(options));
        state.ResumeTiming();

        NormalizePath("*.*");
        ScanDirectory();
        SortDirList(DirList.data(), 1, DirCount);
        listed = DirCount;
        benchmark::DoNotOptimize(DirList.data());
    }
    state.counters["listed"] = listed;
}

BENCHMARK(OpenPicker)
    ->ArgNames({"files", "long"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
