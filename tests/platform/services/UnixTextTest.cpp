// The run's files in the LF-only text form: read as CR LF text, written back with LF.

#include <algorithm>
#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "FullDisk.h"
#include "platform/services/FileLayer.h"

namespace {

// The DOS tests' machine told that the run's files are in the LF-only (Unix) text form.
class UnixTextTest : public DosFilesTest {
protected:
    void SetUp() override {
        DosFilesTest::SetUp();
        TheMachine().Options.Form = TextForm::Unix;
    }

    // The whole file read in blocks of count bytes, each checked against the contract.
    std::string ReadInBlocks(const std::string& name, uint16_t count) {
        return ReadInBlocks(name, std::vector<uint16_t>{count});
    }

    // The same with the block sizes taken in turn, as the filter asks for the room behind
    // a tail it kept.
    std::string ReadInBlocks(const std::string& name, const std::vector<uint16_t>& counts) {
        FileVar in;
        AssignFile(in, name);
        ResetFile(in);
        EXPECT_EQ(IoResult(), 0);
        std::string all;
        std::vector<char> buffer(65535u + 8u);
        for (std::size_t turn = 0;; ++turn) {
            const uint16_t count = counts[turn % counts.size()];
            std::fill(buffer.begin(), buffer.end(), '#');
            uint16_t got = 0;
            BlockReadFile(in, buffer.data(), count, got);
            EXPECT_EQ(IoResult(), 0);
            EXPECT_LE(got, count);
            for (std::size_t i = count; i < count + 8u; ++i) EXPECT_EQ(buffer[i], '#') << "past the block";
            all.append(buffer.data(), got);
            // Only the end of the file gives a short read: the block filter takes it so.
            if (got < count) break;
        }
        CloseFile(in);
        return all;
    }
};

// Each LF that no CR precedes given as CR LF: the DOS form of an LF-only text.
std::string DosForm(const std::string& unix) {
    std::string dos;
    for (std::size_t i = 0; i < unix.size(); ++i) {
        if (unix[i] == '\n' && (i == 0 || unix[i - 1] != '\r')) dos += '\r';
        dos += unix[i];
    }
    return dos;
}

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
            Root.Write("case.txt", c.Unix);
            EXPECT_EQ(ReadInBlocks("CASE.TXT", static_cast<uint16_t>(count)), c.Dos) << "blocks of " << count;
        }
        Root.Write("long.txt", longer);
        EXPECT_EQ(ReadInBlocks("LONG.TXT", static_cast<uint16_t>(count)), longerDos) << "blocks of " << count;
    }
}

// Full blocks, where a read takes more of the file than the block has room for once its
// LFs have grown: the rest waits for the next read. Ends placed on the edges of the file's
// reads and of the blocks, and a long mixed text under changing block sizes.
TEST_F(UnixTextTest, FullBlocksLoseAndDoubleNothing) {
    const std::string x65534(65534, 'x');
    std::string mixed;
    const char* const ends[] = {"\n", "\r\n", "\n\n", "\r", "\n\r\n"};
    for (int i = 0; mixed.size() < 300000; ++i) {
        mixed += std::string(static_cast<std::size_t>((i * 37) % 90), 'a' + static_cast<char>(i % 26));
        mixed += ends[i % 5];
    }
    const std::string texts[] = {
        std::string(140000, '\n'),  // every byte grows
        x65534 + "\r\nnext\n",      // CR ends the first read, its LF starts the next
        x65534 + "\nnext\n",        // a lone LF's CR ends the first block
        x65534 + "x\nnext\n",       // a lone LF starts the second read
        "\n" + x65534 + "\n\n",     // the first block full of the file's first read
        mixed,
    };
    const std::vector<uint16_t> sizes[] = {{65535}, {65534}, {32768}, {65535, 100, 65000, 1, 4097}};
    for (const std::string& text : texts) {
        Root.Write("big.txt", text);
        for (const std::vector<uint16_t>& counts : sizes) {
            EXPECT_EQ(ReadInBlocks("BIG.TXT", counts), DosForm(text))
                << text.size() << " bytes, first block " << counts[0];
        }
    }
}

// The bytes a read kept back are the file's own: the file opened again starts from its
// beginning, and another file read meanwhile starts from its own.
TEST_F(UnixTextTest, KeptBytesStayWithTheirFile) {
    const std::string lfs(1000, '\n');
    Root.Write("a.txt", lfs);
    Root.Write("b.txt", "b1\nb2\n");
    FileVar a;
    AssignFile(a, "A.TXT");
    ResetFile(a);
    char block[600];
    uint16_t got = 0;
    BlockReadFile(a, block, sizeof block, got);
    ASSERT_EQ(got, sizeof block);
    ResetFile(a);
    std::string all;
    do {
        BlockReadFile(a, block, sizeof block, got);
        all.append(block, got);
    } while (got == sizeof block);
    EXPECT_EQ(all, DosForm(lfs));
    ResetFile(a);
    BlockReadFile(a, block, sizeof block, got);
    EXPECT_EQ(ReadInBlocks("B.TXT", 600), "b1\r\nb2\r\n");
    CloseFile(a);
    EXPECT_EQ(IoResult(), 0);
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
        EXPECT_EQ(Root.Read("out.txt"), unix) << "blocks of " << count;
    }
}

// Blocks of the largest size: a CR held from the block before and a block with no CR LF in
// it give one byte more than a block, so the write goes out in two parts.
TEST_F(UnixTextTest, WritesFullBlocks) {
    const std::string blocks[] = {
        std::string(65534, 'a') + "\r",
        std::string(65535, 'b'),
        "\n" + std::string(65533, 'c') + "\r",
        "\n" + std::string(32766, '\r') + std::string(32766, '\n') + "\r",
        std::string(65535, '\r'),
    };
    FileVar out;
    AssignFile(out, "OUT.TXT");
    RewriteFile(out);
    std::string dos;
    for (const std::string& block : blocks) {
        BlockWriteFile(out, block.data(), static_cast<uint16_t>(block.size()));
        dos += block;
    }
    CloseFile(out);
    EXPECT_EQ(IoResult(), 0);
    std::string unix;
    for (std::size_t i = 0; i < dos.size(); ++i) {
        if (!(dos[i] == '\r' && i + 1 < dos.size() && dos[i + 1] == '\n')) unix += dos[i];
    }
    EXPECT_EQ(Root.Read("out.txt"), unix);
}

TEST_F(UnixTextTest, AFullDiskIsStillWriteFault) {
    const int code = ExitCodeOnFullDisk(10, [] {
        FileVar out;
        AssignFile(out, "FULL.OUT");
        RewriteFile(out);
        if (IoResult() != 0) return 2;
        const std::string block = "eight b\r\neight b\r\n";
        // The bytes reach the disk in large blocks after the write has returned: the short
        // count is given by the write or, at the latest, by the close, and only once.
        BlockWriteFile(out, block.data(), static_cast<uint16_t>(block.size()));
        const uint16_t atWrite = IoResult();
        CloseFile(out);
        const uint16_t atClose = IoResult();
        const bool once = (atWrite == IoCode::WriteFault && atClose == 0) ||
                          (atWrite == 0 && atClose == IoCode::WriteFault);
        return once ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
