#pragma once
// Host files for the DOS service tests: a machine whose drive C: is a fresh temporary
// folder, and short ways to lay out files in it and read listings back.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestMachine.h"
#include "platform/services/Dos.h"

class DosFilesTest : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }

    // A fresh machine over the same folder, with the current directory given as a host
    // path below the root ("" for the root).
    void Boot(const std::string& currentBelowRoot = "") {
        TestMachineOptions options;
        options.HostRoot = Root.path().string();
        if (!currentBelowRoot.empty()) options.HostCurrentDir = Host(currentBelowRoot);
        FreshMachine(std::move(options));
    }

    std::string Host(const std::string& below) const { return (Root.path() / below).string(); }

    void MakeFile(const std::string& below, const std::string& content = "") const {
        std::filesystem::create_directories(std::filesystem::path(Host(below)).parent_path());
        std::ofstream(Host(below), std::ios::binary) << content;
    }
    void MakeDir(const std::string& below) const { std::filesystem::create_directories(Host(below)); }

    // Makes the file once a file made now is born later than earlier: file times come
    // from a clock that moves in ticks, and two files made in one tick are told apart by
    // their inode numbers, which need not rise.
    void MakeFileBornAfter(const std::string& earlier, const std::string& below, const std::string& content) const {
        const auto bornAt = [](const std::string& path) {
            struct statx info {};
            if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || (info.stx_mask & STATX_BTIME) == 0) {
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
        MakeFile(below, content);
    }

    std::string Content(const std::string& below) const {
        std::ifstream in(Host(below), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool HostExists(const std::string& below) const {
        struct stat info;
        return ::lstat(Host(below).c_str(), &info) == 0;
    }

    // Every entry find-first and find-next give for pattern, in the order they give them.
    std::vector<DosSearchRec> List(const std::string& pattern, uint8_t attr = 63,
                                   DosError* firstError = nullptr) const {
        std::vector<DosSearchRec> found;
        DosSearchRec record{};
        DosSetDta(&record);
        DosError error = DosFindFirst(pattern, attr);
        if (firstError != nullptr) *firstError = error;
        while (error == DosError::None) {
            found.push_back(record);
            error = DosFindNext();
        }
        return found;
    }
    std::vector<std::string> Names(const std::string& pattern, uint8_t attr = 63) const {
        std::vector<std::string> names;
        for (const DosSearchRec& record : List(pattern, attr)) names.emplace_back(record.Name);
        return names;
    }

    // The whole content of a DOS file, read through the DOS calls; "" when it does not open.
    std::string ReadDos(const std::string& name) const {
        uint16_t handle = 0;
        if (DosOpen(name, 0, handle) != DosError::None) return "";
        std::string content;
        char buffer[512];
        uint16_t got = 0;
        while (DosRead(handle, buffer, sizeof buffer, got) == DosError::None && got > 0) {
            content.append(buffer, got);
        }
        DosClose(handle);
        return content;
    }

    TempDir Root;
};
