// The old bytes of an output written in place: a private copy under TMPDIR, written back
// when the run does not complete (the close of a failed run, a handle never closed, the
// end by a signal), removed when it does, and told to the user once.
#include "platform/dosfs/InPlaceCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FullDisk.h"
#include "ScratchDir.h"

namespace {

class InPlaceCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* given = std::getenv("TMPDIR");
        if (given != nullptr) SavedTmpDir = given;
        ASSERT_EQ(::setenv("TMPDIR", Temp.Path().c_str(), 1), 0);
        TakeWrittenBack();  // nothing an earlier test left to tell
    }
    void TearDown() override {
        if (SavedTmpDir) {
            ::setenv("TMPDIR", SavedTmpDir->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // The output opened as the in-place write opens it, after its old bytes were laid out.
    int OpenOutput(const std::string& old, mode_t mode = 0644) {
        Files.Write("out.txt", old);
        if (::chmod(Files.Host("out.txt").c_str(), mode) != 0) ADD_FAILURE() << "chmod";
        return ::open(Files.Host("out.txt").c_str(), O_RDWR | O_CLOEXEC);
    }
    // What the run writes: the file cut and filled with other bytes, its mode changed.
    static void Overwrite(int fd, const std::string& bytes) {
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(::fchmod(fd, 0600), 0);
    }
    mode_t Mode() const {
        struct stat info {};
        return ::stat(Files.Host("out.txt").c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    ScratchDir Files;
    ScratchDir Temp;
    std::optional<std::string> SavedTmpDir;
};

// More than one chunk of the copy, and not a whole number of them.
std::string OldBytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    return bytes;
}

// Every way a run that did not complete ends puts the old bytes and mode back, removes the
// copy and tells it once; a run that completed keeps the new bytes and tells nothing.
TEST_F(InPlaceCopyTest, AnIncompleteRunGetsTheOldBytesBackAndACompleteOneKeepsTheNew) {
    enum class End { WriteBack, Destroyed, Signal, Discard };
    const std::string old = OldBytes();
    for (const End end : {End::WriteBack, End::Destroyed, End::Signal, End::Discard}) {
        SCOPED_TRACE(static_cast<int>(end));
        const int fd = OpenOutput(old, 02644);
        ASSERT_GE(fd, 0);
        {
            InPlaceCopy copy;
            ASSERT_TRUE(copy.Make(fd, Files.Host("out.txt")));
            EXPECT_TRUE(copy.Pending());
            ASSERT_EQ(Temp.Names().size(), 1u);
            EXPECT_EQ(copy.CopyPath(), Temp.Host(Temp.Names()[0]));
            EXPECT_EQ(Temp.Read(Temp.Names()[0]), old);
            struct stat info {};
            ASSERT_EQ(::stat(copy.CopyPath().c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u) << "private";

            Overwrite(fd, "new");
            switch (end) {
                case End::WriteBack:
                    EXPECT_TRUE(copy.WriteBack());
                    break;
                case End::Destroyed:
                    break;  // a handle never closed
                case End::Signal:
                    WriteBackInPlaceCopies();
                    break;
                case End::Discard:
                    copy.Discard();
                    break;
            }
        }
        ::close(fd);
        const bool back = end != End::Discard;
        EXPECT_EQ(Files.Read("out.txt"), back ? old : "new");
        EXPECT_EQ(Mode(), back ? 02644u : 0600u);
        EXPECT_EQ(Temp.Names(), std::vector<std::string>{}) << "the copy went";
        const std::vector<WrittenBackOutput> told = TakeWrittenBack();
        ASSERT_EQ(told.size(), back ? 1u : 0u);
        if (back) {
            EXPECT_EQ(told[0].OutputPath, Files.Host("out.txt"));
            EXPECT_EQ(told[0].CopyLeft, "") << "all of it went back";
        }
        EXPECT_TRUE(TakeWrittenBack().empty()) << "told once";
    }
}

// A TMPDIR that names no folder gives way to the system's temporary folder; where no whole
// copy fits (a full disk), none is made and nothing is left behind.
TEST_F(InPlaceCopyTest, TheCopyGoesWhereThereIsRoomOrIsNotMade) {
    const int fd = OpenOutput(OldBytes());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::setenv("TMPDIR", Temp.Host("gone").c_str(), 1), 0);
    {
        InPlaceCopy copy;
        ASSERT_TRUE(copy.Make(fd, Files.Host("out.txt")));
        EXPECT_EQ(copy.CopyPath().rfind(std::string(P_tmpdir) + "/kelvo-copy-", 0), 0u) << copy.CopyPath();
        copy.Discard();
        EXPECT_FALSE(copy.Pending());
    }
    ASSERT_EQ(::setenv("TMPDIR", Temp.Path().c_str(), 1), 0);
    const int code = ExitCodeOnFullDisk(OldBytes().size() / 2, [&] {
        InPlaceCopy copy;
        return copy.Make(fd, Files.Host("out.txt")) ? 1 : copy.Pending() ? 2 : 0;
    });
    EXPECT_EQ(code, 0) << "1 made, 2 pending";
    EXPECT_EQ(Temp.Names(), std::vector<std::string>{});
    EXPECT_EQ(Files.Read("out.txt"), OldBytes());
    ::close(fd);
}

}  // namespace
