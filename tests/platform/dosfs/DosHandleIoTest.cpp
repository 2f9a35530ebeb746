// The handles' transfers go through large blocks read ahead and gathered; every DOS result
// must stay what a direct transfer would give. Held against a model of the file and the
// handles' positions, and against a full disk.

#include <cstring>
#include <random>
#include <string>

#include "DosTestFiles.h"
#include "FullDisk.h"
#include "platform/dosfs/HostFile.h"

namespace {

constexpr std::size_t Chunk = HostFile::ChunkBytes;

DosState& Dos() { return TheMachine().Dos; }

// The file as DOS would leave it, and each handle's position in it.
struct FileModel {
    std::string Bytes;
    std::size_t Position[2] = {0, 0};

    std::size_t Read(int h, std::size_t count) {
        const std::size_t n = Position[h] >= Bytes.size() ? 0 : std::min(count, Bytes.size() - Position[h]);
        Position[h] += n;
        return n;
    }
    void Write(int h, const std::string& data) {
        if (Bytes.size() < Position[h]) Bytes.resize(Position[h], '\0');
        Bytes.replace(Position[h], std::min(data.size(), Bytes.size() - Position[h]), data);
        Position[h] += data.size();
    }
};

std::string Pattern(std::mt19937& random, std::size_t sizeBytes) {
    std::string bytes(sizeBytes, '\0');
    const char first = static_cast<char>('a' + random() % 26);
    for (std::size_t i = 0; i < sizeBytes; ++i) bytes[i] = static_cast<char>(first + i % 7);
    return bytes;
}

// Counts near the program's own block size, near a chunk and near nothing.
uint16_t SomeCount(std::mt19937& random) {
    const uint16_t counts[] = {0, 1, 7, 4095, 4096, 65534, 65535, 30000, 65535};
    return counts[random() % std::size(counts)];
}

}  // namespace

// Random reads, writes, seeks and cuts through two handles on one file, each result
// compared with the model as it happens, the file compared at the end.
TEST_F(DosFilesTest, TwoHandlesOnOneFileGiveWhatDirectTransfersWould) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        FileModel model;
        model.Bytes = Pattern(random, 2 * Chunk + 777);
        Root.Write("shared.dat", model.Bytes);
        uint16_t handles[2] = {};
        ASSERT_EQ(DosOpen("SHARED.DAT", 2, handles[0]), DosError::None);
        ASSERT_EQ(DosOpen("SHARED.DAT", 2, handles[1]), DosError::None);
        std::string buffer(65535, '\0');
        for (int step = 0; step < 300; ++step) {
            const int h = seed % 3 == 0 ? 0 : static_cast<int>(random() % 2);  // one handle alone too
            const auto op = static_cast<uint32_t>(random() % 10);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                         std::to_string(op));
            if (op < 4) {
                const uint16_t count = SomeCount(random);
                uint16_t got = 0;
                ASSERT_EQ(DosRead(handles[h], buffer.data(), count, got), DosError::None);
                const std::size_t from = model.Position[h];
                ASSERT_EQ(got, model.Read(h, count));
                if (got > 0) {
                    ASSERT_EQ(buffer.compare(0, got, model.Bytes, from, got), 0);
                }
            } else if (op < 8) {
                const std::string data = Pattern(random, std::max<uint16_t>(SomeCount(random), 1));
                uint16_t placed = 0;
                ASSERT_EQ(DosWrite(handles[h], data.data(), static_cast<uint16_t>(data.size()), placed),
                          DosError::None);
                ASSERT_EQ(placed, data.size());
                model.Write(h, data);
            } else if (op == 8) {
                // Near a chunk boundary, at the end, or past it.
                const auto target =
                    static_cast<int32_t>((random() % 4) * Chunk + random() % 3 - 1 + (random() % 2) * 100);
                uint32_t position = 0;
                ASSERT_EQ(Dos().Seek(handles[h], 0, std::max(target, 0), position), DosError::None);
                model.Position[h] = static_cast<std::size_t>(std::max(target, 0));
                ASSERT_EQ(position, model.Position[h]);
            } else {
                uint32_t position = 0;
                ASSERT_EQ(Dos().Seek(handles[h], 2, 0, position), DosError::None);
                ASSERT_EQ(position, model.Bytes.size()) << "the end, what the other handle gathered counted";
                model.Position[h] = position;
                if (random() % 4 == 0) {
                    // A write of nothing cuts the file here.
                    const auto cut = static_cast<int32_t>(random() % (model.Bytes.size() + 1));
                    ASSERT_EQ(Dos().Seek(handles[h], 0, cut, position), DosError::None);
                    uint16_t placed = 0;
                    ASSERT_EQ(DosWrite(handles[h], buffer.data(), 0, placed), DosError::None);
                    model.Bytes.resize(static_cast<std::size_t>(cut));
                    model.Position[h] = static_cast<std::size_t>(cut);
                }
            }
        }
        ASSERT_EQ(DosClose(handles[0]), DosError::None);
        ASSERT_EQ(DosClose(handles[1]), DosError::None);
        ASSERT_TRUE(Root.Read("shared.dat") == model.Bytes) << "seed " << seed;
    }
}

TEST_F(DosFilesTest, SeekAnswersTheDosCodes) {
    Root.Write("a.txt", "0123456789");
    uint16_t handle = 0;
    ASSERT_EQ(DosOpen("A.TXT", 0, handle), DosError::None);
    struct Case {
        uint8_t Origin;
        int32_t Distance;
        DosError Error;
        uint32_t Position;
    };
    const Case cases[] = {
        {0, 4, DosError::None, 4},
        {1, 3, DosError::None, 7},
        {1, -7, DosError::None, 0},
        {2, -1, DosError::None, 9},
        {2, 5, DosError::None, 15},
        {0, -1, DosError::InvalidFunction, 0},
        {3, 0, DosError::InvalidFunction, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.Origin) << " " << c.Distance);
        uint32_t position = 99;
        EXPECT_EQ(Dos().Seek(handle, c.Origin, c.Distance, position), c.Error);
        EXPECT_EQ(position, c.Position);
    }
    uint32_t position = 0;
    EXPECT_EQ(Dos().Seek(99, 0, 0, position), DosError::InvalidHandle);
    DosClose(handle);
}

namespace {

struct FullDiskCase {
    rlim_t LimitBytes;
    std::size_t WrittenBytes;
    const char* What;
};

// On a full disk of limitBytes: 65535-byte blocks written until DOS gives a short count or
// a write fault, or the close gives it. 0 when that came once, and no later than the block
// after the one whose chunk went out.
int WriteUntilFull(rlim_t limitBytes, const std::string& data) {
    uint16_t handle = 0;
    if (DosCreate("FULL.OUT", 0, handle) != DosError::None) return 2;
    constexpr std::size_t Block = 65535;
    std::size_t offered = 0;
    int failures = 0;
    while (offered < data.size()) {
        const auto count = static_cast<uint16_t>(std::min(Block, data.size() - offered));
        uint16_t placed = 0;
        const DosError error = DosWrite(handle, data.data() + offered, count, placed);
        offered += count;
        if (error != DosError::None || placed < count) {
            ++failures;
            break;
        }
    }
    const DosError closed = DosClose(handle);
    if (closed != DosError::None) ++failures;
    if (failures != 1) return 3;
    // The writes go out a chunk at a time, handed over by the write that fills the chunk,
    // and the write that hands over the next one waits for it: the failure comes no later
    // than the block that fills the chunk after the one holding the limit.
    const std::size_t chunkEnd = (limitBytes / Chunk + 1) * Chunk;
    if (offered < data.size() && offered >= chunkEnd + Chunk + Block) return 4;
    return 0;
}

}  // namespace

TEST_F(DosFilesTest, AFullDiskIsGivenOnceAtAWriteOrTheClose) {
    const FullDiskCase cases[] = {
        {1000, 20000, "less than a chunk written: learnt at the close"},
        {1000, 12 * 65535, "within the first chunk"},
        {Chunk, 12 * 65535, "at a chunk boundary"},
        {3 * Chunk + 5000, 12 * 65535, "in a later chunk"},
        {3 * Chunk + 5000, 3 * Chunk + 6000, "in the last chunk: learnt at the close"},
    };
    std::mt19937 random(7);
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string data = Pattern(random, c.WrittenBytes);
        std::filesystem::remove(Root.Host("full.out"));
        const int code = ExitCodeOnFullDisk(c.LimitBytes, [&] { return WriteUntilFull(c.LimitBytes, data); });
        ASSERT_NE(code, -1);
        EXPECT_EQ(code, 0) << "3 not given once, 4 given too late";
        const std::string written = Root.Read("full.out").value_or("");
        EXPECT_EQ(written.size(), c.LimitBytes);
        EXPECT_TRUE(written == data.substr(0, written.size()));
    }
}
