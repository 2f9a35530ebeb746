#pragma once
// The DOS service tests' machine where outputs are made: each host name in a folder (the
// hidden temporary ones too), a file's bytes and mode as the host has them, and a folder
// deep enough that nothing new can be made in it.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/dosfs/UncommittedFile.h"

class OutputFilesTest : public DosFilesTest {
protected:
    // Every host name in the folder below the root, hidden ones too.
    std::vector<std::string> HostNames(const std::string& below) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Root.Host(below))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::optional<std::string> Read(const std::string& below) const {
        if (!Root.Exists(below)) return std::nullopt;
        return Root.Read(below).value_or("");
    }
    mode_t Mode(const std::string& below) const {
        struct stat info {};
        return ::stat(Root.Host(below).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    void Write(uint16_t handle, const std::string& text) {
        uint16_t written = 0;
        ASSERT_EQ(DosWrite(handle, text.data(), static_cast<uint16_t>(text.size()), written), DosError::None);
        ASSERT_EQ(written, text.size());
    }
    // The one temporary file in the folder, or "" when there is not exactly one.
    std::string TempName(const std::string& below) const {
        std::vector<std::string> temps;
        for (const std::string& name : HostNames(below)) {
            if (IsUncommittedName(name)) temps.push_back(name);
        }
        return temps.size() == 1 ? temps[0] : std::string();
    }
    // A folder so deep that "out.txt" in it still fits the host's limit on a path but the
    // temporary name beside it does not: a folder where no new file can be made, without
    // taking a permission away (which root would not notice).
    std::string NoRoomFolder() const {
        const std::size_t fill = PATH_MAX - 8 - std::string("/report.out").size() - Root.Host("").size();
        std::string deep;
        while (deep.size() < fill) {
            if (!deep.empty()) deep.push_back('/');
            deep.append(std::min<std::size_t>(200, fill - deep.size()), 'd');
        }
        if (deep.back() == '/') deep.back() = 'e';
        return deep;
    }
};
