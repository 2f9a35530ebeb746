// A transfer handed to the file's thread gives the outcome it would give on the caller's
// own thread, whether the thread does it or the caller, finding it not begun, does it in
// Wait. Each one is waited for at once (the caller usually takes it) and after a pause
// (the thread has done it by then).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "ScratchDir.h"
#include "platform/dosfs/IoWorker.h"

namespace {

// A file of the test's scratch folder, open for reading and writing.
struct TempFile {
    TempFile() : Fd(::open(Dir.Host("transfer.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
    ~TempFile() { ::close(Fd); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    ScratchDir Dir;  // made before the file it holds
    int Fd;
};

TEST(IoWorkerTest, EveryTransferGivesWhatItWouldGiveOnTheCallersThread) {
    TempFile file;
    ASSERT_GE(file.Fd, 0);
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    std::string back(bytes.size(), '\0');
    IoWorker worker;
    for (int round = 0; round < 200; ++round) {
        const bool pause = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round));
        struct Case {
            HostTransfer Transfer;
            HostOutcome Expected;
        };
        const Case cases[] = {
            {{file.Fd, bytes.data(), bytes.size(), 0, true}, {bytes.size(), 0}},
            {{file.Fd, back.data(), 4096, 50000, false}, {4096, 0}},
            {{file.Fd, back.data(), back.size(), 60000, false}, {40000, 0}},  // to the end
            {{file.Fd, back.data(), 10, 200000, false}, {0, 0}},              // past it
            {{-1, back.data(), 10, 0, false}, {0, EBADF}},
        };
        for (const Case& c : cases) {
            if (!worker.Start(c.Transfer)) GTEST_SKIP() << "held to one processor: no thread";
            if (pause) std::this_thread::sleep_for(std::chrono::microseconds(300));
            const HostOutcome outcome = worker.Wait();
            EXPECT_EQ(outcome.DoneBytes, c.Expected.DoneBytes);
            EXPECT_EQ(outcome.Error, c.Expected.Error);
            EXPECT_FALSE(worker.Busy());
        }
        EXPECT_EQ(back.compare(0, 40000, bytes, 60000, 40000), 0);
        if (round % 50 == 49) worker.Stop();  // a new thread takes over where the last one ended
    }
}

}  // namespace
