#pragma once
// A scratch folder for one test or one fuzzing run, removed with everything in it at the
// end, and short ways to lay out files in it and read them back. Names in it are relative
// to it, with "/" between folders; the folders on a file's way are made.
//
// Every component of its host path is already a valid 8.3 name (/tmp/kvAb12Cd is
// C:\TMP\KVAB12CD): the program hands full DOS paths around (the picker's result, the
// default output name), which the end-to-end tests then spell as the host does.
//
// A fault in laying out the folder fails the test that met it (gtest's ADD_FAILURE). A
// fuzz target has no gtest: its FuzzSupport.h defines SCRATCH_DIR_FAILURE, which makes the
// fault a finding, before it includes this file.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LocalTime.h"

#ifndef SCRATCH_DIR_FAILURE
#include <gtest/gtest.h>
#define SCRATCH_DIR_FAILURE(message) ADD_FAILURE() << (message)
#endif

// Where the folder is made.
enum class ScratchPlace {
    // The host's temporary folder, under a name that is a valid 8.3 name.
    Temporary,
    // Memory (tmpfs) where the host has it, so that a run through many files stays fast;
    // the temporary folder otherwise. A fuzz target's finding ends its process without
    // destructors, so such a folder's name holds its process's id, and the folders of
    // processes that are gone are removed by the next one made there.
    Memory,
};

class ScratchDir {
public:
    explicit ScratchDir(ScratchPlace place = ScratchPlace::Temporary) {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string name = "kvXXXXXX";
        if (place == ScratchPlace::Memory) {
            std::error_code ignored;
            const std::filesystem::path shm = "/dev/shm";
            if (std::filesystem::is_directory(shm, ignored) && ::access(shm.c_str(), W_OK) == 0) base = shm;
            RemoveAbandoned(base);
            name = std::string(MemoryPrefix) + std::to_string(::getpid()) + "-XXXXXX";
        }
        std::string pattern = (base / name).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            SCRATCH_DIR_FAILURE("mkdtemp " + pattern + ": " + std::strerror(errno));
        }
        Root = pattern;
        Dos = "C:";
        for (const auto& part : std::filesystem::path(Root).relative_path()) {
            const std::string component = part.string();
            if (component.empty() || component.size() > 8 || component.find('.') != std::string::npos) {
                Aliased = true;
            }
            Dos += '\\';
            for (const char c : component)
                Dos += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // A test may have taken the owner's rights to the folder itself away.
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Root, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return Root; }
    // The host path of a name in the folder.
    std::string Host(const std::string& name) const { return (std::filesystem::path(Root) / name).string(); }
    // The folder as the program names it: C:\TMP\KVAB12CD, no backslash at the end. A
    // temporary folder whose path DOS would alias fails the test that spells it.
    const std::string& DosPath() const {
        if (Aliased) SCRATCH_DIR_FAILURE("the scratch folder " + Root + " would be aliased in DOS");
        return Dos;
    }

    void Write(const std::string& name, std::string_view bytes = {}) const {
        const std::filesystem::path path = Host(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) SCRATCH_DIR_FAILURE("could not write " + path.string());
    }
    // Writes the file once a file made now is born later than earlier: file times come
    // from a clock that moves in ticks, and two files made in one tick are told apart by
    // their inode numbers, which need not rise.
    void WriteBornAfter(const std::string& earlier, const std::string& name, std::string_view bytes) const {
        const auto bornAt = [](const std::string& path) {
            struct statx info {};
            if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 ||
                (info.stx_mask & STATX_BTIME) == 0) {
                return std::pair<int64_t, uint32_t>{0, 0};
            }
            return std::pair<int64_t, uint32_t>{info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
        };
        const auto first = bornAt(Host(earlier));
        const std::string probe = Host(".probe");
        for (int tries = 0; tries < 100000 && first != std::pair<int64_t, uint32_t>{0, 0}; ++tries) {
            std::ofstream(probe, std::ios::binary).put('p');
            const bool later = bornAt(probe) > first;
            std::filesystem::remove(probe);
            if (later) break;
        }
        Write(name, bytes);
    }
    void MakeDir(const std::string& name) const { std::filesystem::create_directories(Host(name)); }
    // Sets the modification time of a file or folder to a local time.
    void Touch(const std::string& name, const std::tm& local) const {
        const std::time_t when = LocalSeconds(local);
        const utimbuf times{when, when};
        if (::utime(Host(name).c_str(), &times) != 0) {
            SCRATCH_DIR_FAILURE("utime " + Host(name) + ": " + std::strerror(errno));
        }
    }

    // The file's bytes, or nullopt when it does not exist.
    std::optional<std::string> Read(const std::string& name) const {
        std::ifstream in(Host(name), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Whether the folder holds an entry of that name: a link counts, even one to nowhere.
    bool Exists(const std::string& name) const {
        struct stat info;
        return ::lstat(Host(name).c_str(), &info) == 0;
    }
    // Every name in the folder itself, hidden ones too, sorted; a link as "name -> target".
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Root)) {
            std::string name = entry.path().filename().string();
            if (entry.is_symlink()) name += " -> " + std::filesystem::read_symlink(entry.path()).string();
            names.push_back(std::move(name));
        }
        std::ranges::sort(names);
        return names;
    }

private:
    static constexpr std::string_view MemoryPrefix = "kv-";

    // Removes the in-memory folders whose process is gone.
    static void RemoveAbandoned(const std::filesystem::path& base) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(MemoryPrefix)) continue;
            const long pid = std::strtol(name.c_str() + MemoryPrefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                std::filesystem::remove_all(entry.path(), error);
            }
        }
    }

    std::string Root;
    std::string Dos;
    bool Aliased = false;
};
