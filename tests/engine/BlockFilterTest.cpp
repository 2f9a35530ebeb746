#include "engine/BlockFilter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "ReflowModel.h"
#include "ScratchDir.h"
#include "ScreenAtKey.h"
#include "TestMachine.h"
#include "dialogs/FileSelection.h"
#include "engine/reflow/Reformatter.h"
#include "platform/services/FileLayer.h"
#include "platform/services/HeapServices.h"
#include "screen/Alerts.h"

namespace {

// The reformatter with a record of every pass: the valid bytes it was handed and how far
// it took them.
class RecordingFilter : public Reformatter {
public:
    void ProcessBlock() override {
        ValidBytes.push_back(BytesRead);
        Reformatter::ProcessBlock();
        Taken += std::min(InPos, BytesRead);
    }
    std::vector<uint16_t> ValidBytes;
    std::size_t Taken = 0;
};

class BlockFilterTest : public ::testing::Test {
protected:
    // A machine with drive C: over the test's folder and the two files open as the file
    // selection leaves them.
    void StartMachine(std::unique_ptr<ByteSource> keys = nullptr) {
        FreshMachine({.HostRoot = Dir.Path(), .Input = std::move(keys)});
        AssignFile(InFile, "C:\\IN.TXT");
        ResetFile(InFile);
        AssignFile(OutFile, "C:\\OUT.TXT");
        RewriteFile(OutFile);
        ASSERT_EQ(IoResult(), 0);
    }
    // Buffers of bufSize from the heap, as Init would take them.
    void TakeBuffers(RecordingFilter& filter, uint16_t bufSize) {
        filter.BufSize = bufSize;
        filter.InBuf = static_cast<uint8_t*>(CheckedAlloc(bufSize));
        filter.OutBuf = static_cast<uint8_t*>(CheckedAlloc(bufSize));
        ASSERT_TRUE(filter.HasBuffers());
    }
    std::string RunThroughFiles(RecordingFilter& filter, const std::string& input, int16_t wrap,
                                uint16_t indent, uint16_t bufSize) {
        Dir.Write("in.txt", input);
        StartMachine();
        TakeBuffers(filter, bufSize);
        filter.SetupReflow(wrap, indent);
        filter.Run();
        EXPECT_EQ(Status, 0);
        filter.Done();
        EXPECT_EQ(Status, 0);
        EXPECT_FALSE(InFile.Open);
        EXPECT_FALSE(OutFile.Open);
        return Dir.Read("out.txt").value_or("");
    }

    ScratchDir Dir;
};

TEST_F(BlockFilterTest, EmptyFileIsOnePassAndAnEmptyOutput) {
    RecordingFilter filter;
    EXPECT_EQ(RunThroughFiles(filter, "", 75, 5, 1000), "");
    EXPECT_EQ(filter.ValidBytes, std::vector<uint16_t>{0});
}

TEST_F(BlockFilterTest, InputOfExactlyBufSizeEndsWithAnEmptyRead) {
    // Dropped tabs make the output smaller than the input, so one buffer takes it all.
    std::string input;
    while (input.size() < 1000) input += "word\t\t\t\t\r\n";
    input.resize(1000);
    RecordingFilter filter;
    EXPECT_EQ(Difference(RunThroughFiles(filter, input, 75, 0, 1000), ReflowModel(input, 75, 0)), "");
    EXPECT_EQ(filter.ValidBytes, (std::vector<uint16_t>{1000, 0}));
    EXPECT_EQ(filter.Taken, input.size());
}

TEST_F(BlockFilterTest, OutputLargerThanTheBufferLeavesTheRestInTheTail) {
    // Each "a\r" becomes a line of 13 bytes: the output outgrows the buffer in every pass.
    std::string input;
    for (int i = 0; i < 600; ++i) input += static_cast<char>('a' + i % 26) + std::string("\r");
    RecordingFilter filter;
    EXPECT_EQ(Difference(RunThroughFiles(filter, input, 12, 10, 1000), ReflowModel(input, 12, 10)), "");
    EXPECT_EQ(filter.Taken, input.size()) << "every input byte taken exactly once";
    EXPECT_GT(filter.ValidBytes.size(), 7u);
    EXPECT_EQ(filter.ValidBytes.front(), 1000);
}

TEST_F(BlockFilterTest, ShortFileWhoseOutputOverflowsGetsASecondPassForTheTail) {
    std::string input;
    for (int i = 0; i < 100; ++i) input += "x\r";
    RecordingFilter filter;
    EXPECT_EQ(Difference(RunThroughFiles(filter, input, 12, 10, 1000), ReflowModel(input, 12, 10)), "");
    ASSERT_GE(filter.ValidBytes.size(), 2u);
    EXPECT_EQ(filter.ValidBytes[0], 200);
    EXPECT_LT(filter.ValidBytes[1], 200) << "only the tail, the read found nothing";
    EXPECT_EQ(filter.Taken, input.size());
}

TEST_F(BlockFilterTest, MatchesTheWholeStreamModelThroughTheFiles) {
    std::mt19937 random(77031);
    for (int round = 0; round < 60; ++round) {
        const std::string input =
            RandomText(random, std::uniform_int_distribution<std::size_t>(0, 20000)(random));
        const int16_t wrap = RandomWrap(random);
        const auto indent = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 10)(random));
        const auto bufSize = static_cast<uint16_t>(
            round % 8 == 0 ? MaxBufSizeBytes
                           : std::uniform_int_distribution<int>(MinBufSizeBytes, 5000)(random));
        RecordingFilter filter;
        const std::string out = RunThroughFiles(filter, input, wrap, indent, bufSize);
        const std::string expected = ReflowModel(input, static_cast<std::size_t>(wrap), indent);
        ASSERT_EQ(Difference(out, expected), "") << "round " << round << ", line length " << wrap
                                                 << ", indent " << indent << ", buffer " << bufSize;
        ASSERT_EQ(filter.Taken, input.size()) << "round " << round;
    }
}

// What the run drops of the bytes from 128 up is handed to the host in counts, with the
// input's name: every letter once, also one that a block's edge or a tail cuts, and
// only the kind the reading drops.
TEST_F(BlockFilterTest, TheDroppedLettersAndBytesAreHandedOnOnce) {
    std::string input;
    for (int i = 0; i < 150; ++i) input += "Caf\xC3\xA9 \xE2\x82\xAC na\xFFve words.\r\n";
    struct Case {
        bool Utf8;
        DroppedBytes Dropped;
    };
    for (const Case c : {Case{false, {300, 0}}, Case{true, {0, 150}}}) {
        for (const uint16_t bufSize : {MinBufSizeBytes, uint16_t{1000}, MaxBufSizeBytes}) {
            SCOPED_TRACE(::testing::Message() << (c.Utf8 ? "UTF-8" : "bytes") << ", buffer " << bufSize);
            Dir.Write("in.txt", input);
            StartMachine();
            TheMachine().Options.Utf8 = c.Utf8;
            RecordingFilter filter;
            TakeBuffers(filter, bufSize);
            filter.SetupReflow(30, 2, c.Utf8);
            filter.Run();
            filter.Done();
            EXPECT_EQ(Status, 0);
            EXPECT_EQ(TheMachine().Dropped.Letters, c.Dropped.Letters);
            EXPECT_EQ(TheMachine().Dropped.NotUtf8, c.Dropped.NotUtf8);
            EXPECT_EQ(TheMachine().DroppedFrom, "C:\\IN.TXT");
        }
    }
}

// A full disk is learnt at the write after the chunk that did not fit went out, or at the
// close when the output never filled one: either way one alert, the files closed, the
// buffers given back, and the output the start of the run's.
TEST_F(BlockFilterTest, DiskFullStopsTheRunWithOneAlertAndReleasesFilesAndBuffers) {
    struct Case {
        int Lines;
        rlim_t LimitBytes;
        bool LearntInTheLoop;
    };
    const Case cases[] = {
        {2000, 10000, false},   // 44,000 bytes of output: less than a chunk
        {20000, 200000, true},  // 440,000 bytes: the second chunk is the one cut short
    };
    constexpr uint16_t BufSizeBytes = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LimitBytes);
        std::string input;
        for (int i = 0; i < c.Lines; ++i) input += "some words of a line\r\n";
        Dir.Write("in.txt", input);
        std::filesystem::remove(Dir.Host("out.txt"));

        const int code = ExitCodeOnFullDisk(c.LimitBytes, [&] {
            std::vector<std::string> shots;
            StartMachine(std::make_unique<ScreenAtKey>(shots));
            const int32_t freeBefore = HeapMemAvail();
            RecordingFilter filter;
            TakeBuffers(filter, BufSizeBytes);
            filter.SetupReflow(75, 5);
            filter.Run();
            int failures = 0;
            if ((Status == StatusFileError) != c.LearntInTheLoop) failures |= 1;
            if (filter.Taken >= input.size() && c.LearntInTheLoop) failures |= 1;
            filter.Done();
            if (shots.size() != 1 ||
                shots[0].find("DISK ERROR: Write error (disk full?)") == std::string::npos)
                failures |= 2;
            if (InFile.Open || OutFile.Open) failures |= 4;
            if (HeapMemAvail() != freeBefore) failures |= 8;
            if (filter.InBuf != nullptr || filter.OutBuf != nullptr) failures |= 16;
            return failures;
        });
        ASSERT_NE(code, -1);
        EXPECT_EQ(code, 0) << "1 status, 2 alert, 4 files, 8 heap, 16 buffers";
        const std::string out = Dir.Read("out.txt").value_or("");
        const std::string expected = ReflowModel(input, 75, 5);
        EXPECT_EQ(out.size(), c.LimitBytes);
        EXPECT_EQ(Difference(out, expected.substr(0, out.size())), "");
    }
}

struct HeapCase {
    uint32_t HeapBytes;
    uint16_t BufSize;
    bool Granted;
};

TEST_F(BlockFilterTest, BufferSizeFromTheLargestFreeBlock) {
    const HeapCase cases[] = {
        {131072, 65535, true},   // 131,070 or more: the 16-bit limit
        {100000, 50000, false},  // half each, but the second is not below what is left
        {400, 200, false},       // too small to move a line: taken as refused
    };
    for (const HeapCase& c : cases) {
        SCOPED_TRACE(c.HeapBytes);
        FreshMachine({.Keys = "", .HeapSizeBytes = c.HeapBytes, .HostRoot = Dir.Path()});
        Reformatter filter;
        filter.Init();
        EXPECT_EQ(filter.BufSize, c.BufSize);
        EXPECT_EQ(filter.HasBuffers(), c.Granted);
        if (c.Granted) {
            // Both buffers held; the file selection ran (and met the end of the keys).
            EXPECT_EQ(HeapMemAvail(), static_cast<int32_t>(c.HeapBytes) - 2 * 65536);
            filter.Done();
            EXPECT_EQ(HeapMemAvail(), static_cast<int32_t>(c.HeapBytes));
        } else {
            EXPECT_EQ(Status, StatusOutOfMemory);
            EXPECT_EQ(filter.InBuf, nullptr);
            EXPECT_EQ(HeapMemAvail(), static_cast<int32_t>(c.HeapBytes)) << "nothing left taken";
            EXPECT_EQ(ScreenText(1) + ScreenText(2), std::string(160, ' ')) << "nothing asked";
            filter.Run();  // must not touch the missing buffers
        }
    }
}

}  // namespace
