// The untyped file layer over DOS handles and its one I/O result code.
#include "platform/services/FileLayer.h"

#include <string>

#include "DosTestFiles.h"
#include "FullDisk.h"

TEST_F(DosFilesTest, FileVariablesNeverAssignedOrNotOpenGiveTheirCodes) {
    FileVar never;
    char buffer[4];
    uint16_t got = 7;
    ResetFile(never);
    EXPECT_EQ(IoResult(), IoCode::NotAssigned);
    RewriteFile(never);
    EXPECT_EQ(IoResult(), IoCode::NotAssigned);
    BlockReadFile(never, buffer, sizeof buffer, got);
    EXPECT_EQ(IoResult(), IoCode::NotAssigned);
    EXPECT_EQ(got, 0);
    BlockWriteFile(never, buffer, sizeof buffer);
    EXPECT_EQ(IoResult(), IoCode::NotAssigned);
    CloseFile(never);
    EXPECT_EQ(IoResult(), IoCode::NotAssigned);

    FileVar closed;
    AssignFile(closed, "NOTES.TXT");
    BlockReadFile(closed, buffer, sizeof buffer, got);
    EXPECT_EQ(IoResult(), IoCode::NotOpen);
    BlockWriteFile(closed, buffer, sizeof buffer);
    EXPECT_EQ(IoResult(), IoCode::NotOpen);
    CloseFile(closed);
    EXPECT_EQ(IoResult(), IoCode::NotOpen);
    EXPECT_EQ(IoResult(), 0);  // taking the code cleared it
}

// A name past the 79 characters of a DOS path is refused whole, as DOS refuses it: cut to
// 79, this one would name A.TX, another file.
TEST_F(DosFilesTest, NamesPastADosPathAreRefusedNotCut) {
    Root.MakeDir("d");
    Root.Write("a.tx", "another file");
    std::string up;
    for (int i = 0; i < 15; ++i) up += "D\\..\\";
    const std::string past = up + "A.TXT";
    ASSERT_EQ(past.size(), 80u);
    FileVar file;
    AssignFile(file, past);
    ResetFile(file);
    EXPECT_EQ(IoResult(), static_cast<uint16_t>(DosError::PathNotFound));
    RewriteFile(file);
    EXPECT_EQ(IoResult(), static_cast<uint16_t>(DosError::PathNotFound));
    EXPECT_FALSE(file.Open);
    EXPECT_EQ(Root.Read("a.tx"), "another file");
    EXPECT_FALSE(Root.Exists("a.txt"));
    // 79 characters are a DOS path still.
    AssignFile(file, past.substr(0, 79));
    ResetFile(file);
    ASSERT_EQ(IoResult(), 0);
    CloseFile(file);
    EXPECT_EQ(IoResult(), 0);
}

TEST_F(DosFilesTest, FilesAreWrittenAndReadInBlocks) {
    FileVar out;
    AssignFile(out, "C:\\RESULT.OUT");
    RewriteFile(out);
    ASSERT_EQ(IoResult(), 0);
    BlockWriteFile(out, "first ", 6);
    BlockWriteFile(out, "second", 6);
    BlockWriteFile(out, "", 0);  // nothing to write: nothing cut either
    EXPECT_EQ(IoResult(), 0);
    CloseFile(out);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_FALSE(out.Open);
    EXPECT_EQ(Root.Read("result.out"), "first second");

    FileVar in;
    AssignFile(in, "RESULT.OUT");
    ResetFile(in);
    ASSERT_EQ(IoResult(), 0);
    char buffer[8];
    uint16_t got = 0;
    BlockReadFile(in, buffer, sizeof buffer, got);
    EXPECT_EQ(std::string(buffer, got), "first se");
    BlockReadFile(in, buffer, sizeof buffer, got);  // a short read at the end is no error
    EXPECT_EQ(std::string(buffer, got), "cond");
    BlockReadFile(in, buffer, sizeof buffer, got);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(IoResult(), 0);
    CloseFile(in);
    CloseFile(in);
    EXPECT_EQ(IoResult(), IoCode::NotOpen);
}

TEST_F(DosFilesTest, DosErrorsOfOpeningAreTheResultCodes) {
    Root.Write("locked.txt", "x");
    ASSERT_EQ(::chmod(Root.Host("locked.txt").c_str(), 0444), 0);
    Root.MakeDir("sub");
    struct Case {
        const char* Name;
        uint16_t Reset;
        uint16_t Rewrite;
    };
    const Case cases[] = {
        {"MISSING.TXT", 2, 0}, {"C:\\NODIR\\A.TXT", 3, 3},
        {"LOCKED.TXT", 5, 5},  // open mode 2 asks for write access
        {"SUB", 5, 5},         {"Q:\\A.TXT", 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FileVar file;
        AssignFile(file, c.Name);
        ResetFile(file);
        EXPECT_EQ(IoResult(), c.Reset);
        EXPECT_FALSE(file.Open && c.Reset != 0);
        if (file.Open) CloseFile(file);
        RewriteFile(file);
        EXPECT_EQ(IoResult(), c.Rewrite);
        if (file.Open) CloseFile(file);
    }
    EXPECT_EQ(Root.Read("locked.txt"), "x");
}

TEST_F(DosFilesTest, APendingCodeStopsLaterOperationsUntilItIsTaken) {
    FileVar missing;
    AssignFile(missing, "MISSING.TXT");
    ResetFile(missing);
    FileVar out;
    AssignFile(out, "NEW.OUT");
    RewriteFile(out);  // skipped: the failure of the open is still pending
    EXPECT_FALSE(out.Open);
    EXPECT_FALSE(Root.Exists("new.out"));
    EXPECT_EQ(IoResult(), 2);
    RewriteFile(out);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_TRUE(out.Open);
    CloseFile(out);
}

TEST_F(DosFilesTest, AShortWriteIsWriteFault) {
    // The disk is full after 100 bytes.
    const int exitCode = ExitCodeOnFullDisk(100, [] {
        FileVar out;
        AssignFile(out, "FULL.OUT");
        RewriteFile(out);
        if (IoResult() != 0) return 2;
        // The writes reach the disk a chunk at a time, after the write that filled the
        // chunk: the short count comes at a later write, within a few blocks, and once.
        static char block[65535];
        int failedAt = 0;
        for (int write = 1; write <= 6 && failedAt == 0; ++write) {
            BlockWriteFile(out, block, sizeof block);
            const uint16_t code = IoResult();
            if (code == IoCode::WriteFault) {
                failedAt = write;
            } else if (code != 0) {
                return 3;
            }
        }
        if (failedAt == 0) return 4;
        CloseFile(out);
        return IoResult() == 0 ? 0 : 5;
    });
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(Root.Read("full.out").value_or("").size(), 100U);
}

TEST(FileLayer, AFailingReadIsReadFault) {
    // Reading a process's own memory at address 0 fails on the host with EIO.
    struct stat info;
    if (::stat("/proc/self/mem", &info) != 0) GTEST_SKIP() << "no /proc";
    TestMachineOptions options;
    options.HostRoot = "/proc/self";
    FreshMachine(std::move(options));
    FileVar mem;
    AssignFile(mem, "MEM");
    ResetFile(mem);
    if (IoResult() != 0) GTEST_SKIP() << "this user may not open /proc/self/mem";
    char buffer[16];
    uint16_t got = 0;
    BlockReadFile(mem, buffer, sizeof buffer, got);
    EXPECT_EQ(IoResult(), IoCode::ReadFault);
    CloseFile(mem);
}
