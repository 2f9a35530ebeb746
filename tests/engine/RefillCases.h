#pragma once
// The refill run over a table of cases: each case's input, laid out with LF line ends, is
// held against its output and against the model, in both text forms, with every byte of it
// moved across the boundary of the smallest block in turn. The rules of each part of the
// refill keep their cases in the test file of that part's name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlockRun.h"
#include "RefillModel.h"
#include "ReflowModel.h"
#include "engine/refill/Refiller.h"

namespace refill_cases {

using namespace std::string_literals;

inline bool DosForm() { return false; }
inline bool LfOnlyForm() { return true; }

// Text with LF line ends as the file layer hands it: each LF as CR LF. The same bytes are a
// DOS text's, where the CR ends the line and the LF is dropped.
inline std::string FromLfText(std::string_view text) {
    std::string bytes;
    for (const char c : text) bytes += c == '\n' ? "\r\n"s : std::string(1, c);
    return bytes;
}

struct RefillRun {
    int16_t Width = 20;
    uint16_t Indent = 0;
    bool Utf8 = false;
    bool LfOnly = false;
    uint16_t BufSize = MinBufSizeBytes;
    // The first fit unless a case asks for another: the model lays lines out so.
    JoinFill Fill = JoinFill::Greedy;
    ScanPath Path = BestScanPath();
};

inline std::string Refill(std::string_view input, const RefillRun& run, BlockRunStats* stats = nullptr) {
    auto filter = std::make_unique<Refiller>();
    filter->SetupRefill(run.Width, run.Indent, RunOptions{.Utf8 = run.Utf8, .Fill = run.Fill});
    filter->TextFormIsLfOnly = run.LfOnly ? LfOnlyForm : DosForm;
    filter->Path = run.Path;
    return RunInBlocks(*filter, input, run.BufSize, stats);
}

struct RefillCase {
    const char* Rule;
    std::string Input;  // LF line ends
    int16_t Width;
    uint16_t Indent;
    bool Utf8;
    std::string Output;
    // Where the dropped bytes that move the case across a block boundary go in: behind the
    // first line for the sentence spacing, which the first block tells.
    bool ShiftBehindFirstLine = false;
    JoinFill Fill = JoinFill::Greedy;
};

constexpr JoinFill Even = JoinFill::Even;

inline void ExpectEachCaseAtEveryBoundary(const std::vector<RefillCase>& cases) {
    for (const RefillCase& c : cases) {
        SCOPED_TRACE(c.Rule);
        const std::string input = FromLfText(c.Input);
        for (const bool lfOnly : {false, true}) {
            EXPECT_EQ(
                Difference(RefillModel(input, c.Width, c.Indent, c.Utf8, lfOnly, 65535, c.Fill), c.Output),
                "")
                << "model";
            // Dropped bytes in front move every byte of the case across the boundary of
            // the smallest buffer in turn.
            const std::size_t at = c.ShiftBehindFirstLine ? input.find('\n') + 1 : 0;
            for (std::size_t shift = 0; shift <= MinBufSizeBytes; ++shift) {
                std::string shifted = input;
                shifted.insert(at, shift, '\x01');
                BlockRunStats stats;
                const std::string out = Refill(
                    shifted,
                    {.Width = c.Width, .Indent = c.Indent, .Utf8 = c.Utf8, .LfOnly = lfOnly, .Fill = c.Fill},
                    &stats);
                ASSERT_EQ(Difference(out, c.Output), "") << "LF-only " << lfOnly << ", shift " << shift;
                ASSERT_TRUE(stats.ContractMet);
                ASSERT_EQ(stats.BytesTaken, shifted.size());
            }
        }
    }
}

}  // namespace refill_cases
