#pragma once
// The DOS service tests' machine: drive C: over a scratch folder of the test's own, where
// the test lays out its files (Root.Write, Root.MakeDir), and short ways to read listings
// and files back through DOS.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "platform/services/Dos.h"

class DosFilesTest : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }

    // A fresh machine over the same folder, with the current directory given as a host
    // path below the root ("" for the root).
    void Boot(const std::string& currentBelowRoot = "") {
        TestMachineOptions options;
        options.HostRoot = Root.Path();
        if (!currentBelowRoot.empty()) options.HostCurrentDir = Root.Host(currentBelowRoot);
        FreshMachine(std::move(options));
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

    ScratchDir Root;
};
