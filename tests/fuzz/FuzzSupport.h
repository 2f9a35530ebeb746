#pragma once
// What the fuzz targets share: a check that stops the run with a message libFuzzer keeps
// beside the input, and a scratch folder for drive C:, on tmpfs where the host has one so
// that a run through real files stays fast.

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A broken invariant is a finding: the message, then an abort, which libFuzzer records
// with the input that caused it.
#define FUZZ_CHECK(condition, ...)                                               \
    do {                                                                         \
        if (!(condition)) {                                                      \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, \
                         __LINE__, #condition);                                  \
            std::fprintf(stderr, "  " __VA_ARGS__);                              \
            std::fprintf(stderr, "\n");                                          \
            std::abort();                                                        \
        }                                                                        \
    } while (false)

class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ignored;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ignored) && ::access(shm.c_str(), W_OK) == 0
                ? shm
                : std::filesystem::temp_directory_path();
        RemoveAbandoned(base);
        std::string pattern = (base / ("kelvo-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        Path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return Path; }

private:
    // A finding ends the process without destructors: the folders of fuzzers that are
    // gone are removed by the next one to start.
    static void RemoveAbandoned(const std::filesystem::path& base) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("kelvo-fuzz-", 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + 11, nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                std::filesystem::remove_all(entry.path(), error);
            }
        }
    }

    std::filesystem::path Path;
};
