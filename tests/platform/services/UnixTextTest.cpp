// The run's files in the LF-only text form: read as CR LF text, written back with LF.
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/services/FileLayer.h"

namespace {

class UnixTextTest : public DosFilesTest {
protected:
    void SetUp() override {
        DosFilesTest::SetUp();
        TheMachine().Settings.UnixText = true;
    }

    // The whole file read in blocks of count bytes, each checked against the contract.
    std::string ReadInBlocks(const std::string& name, uint16_t count) {
        FileVar in;
        AssignFile(in, name);
        ResetFile(in);
        EXPECT_EQ(IoResult(), 0);
        std::string all;
        std::vector<char> buffer(count + 8u, '#');
        for (;;) {
            uint16_t got = 0;
            BlockReadFile(in, buffer.data(), count, got);
            EXPECT_EQ(IoResult(), 0);
            EXPECT_LE(got, count);
            for (std::size_t i = count; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "past the block";
            all.append(buffer.data(), got);
            // Only the end of the file gives a short read: the block filter takes it so.
            if (got < count) break;
        }
        CloseFile(in);
        return all;
    }
};

struct ReadCase {
    std::string Unix;
    std::string Dos;
};

TEST_F(UnixTextTest, ReadsAsTheDosFormWhateverTheBlockSize) {
    const ReadCase cases[] = {
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"\n\nstart\n", "\r\n\r\nstart\r\n"},
        {"no end", "no end"},
        // What is already CR LF stays so, and a lone CR stays alone.
        {"dos\r\nunix\nmac\rend\r", "dos\r\nunix\r\nmac\rend\r"},
        {"\r\n\n\r\r\n", "\r\n\r\n\r\r\n"},
        {"", ""},
    };
    std::string longer;
    std::string longerDos;
    for (int i = 0; i < 300; ++i) {
        const std::string line(static_cast<std::size_t>(i % 23), 'x');
        longer += line + "\n";
        longerDos += line + "\r\n";
    }
    for (const int count : {1, 2, 3, 4, 5, 7, 8, 64, 4096}) {
        for (const ReadCase& c : cases) {
            MakeFile("case.txt", c.Unix);
            EXPECT_EQ(ReadInBlocks("CASE.TXT", static_cast<uint16_t>(count)), c.Dos) << "blocks of " << count;
        }
        MakeFile("long.txt", longer);
        EXPECT_EQ(ReadInBlocks("LONG.TXT", static_cast<uint16_t>(count)), longerDos) << "blocks of " << count;
    }
}

TEST_F(UnixTextTest, WritesCrLfAsLfAcrossBlocks) {
    const std::string dos = "first line\r\n\r\nlone\rcr\r\r\nlast\r\nend\r";
    const std::string unix = "first line\n\nlone\rcr\r\nlast\nend\r";
    for (std::size_t count = 1; count <= dos.size(); ++count) {
        FileVar out;
        AssignFile(out, "OUT.TXT");
        RewriteFile(out);
        for (std::size_t at = 0; at < dos.size(); at += count) {
            const std::string block = dos.substr(at, count);
            BlockWriteFile(out, block.data(), static_cast<uint16_t>(block.size()));
        }
        // The last block's CR is written when the file is closed.
        CloseFile(out);
        EXPECT_EQ(IoResult(), 0);
        EXPECT_EQ(Content("out.txt"), unix) << "blocks of " << count;
    }
}

TEST_F(UnixTextTest, AFullDiskIsStillWriteFault) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
        FileVar out;
        AssignFile(out, "FULL.OUT");
        RewriteFile(out);
        if (IoResult() != 0) ::_exit(2);
        const std::string block = "eight b\r\neight b\r\n";
        BlockWriteFile(out, block.data(), static_cast<uint16_t>(block.size()));
        ::_exit(IoResult() == IoCode::WriteFault ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
