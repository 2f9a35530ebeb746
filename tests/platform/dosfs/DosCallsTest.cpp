// Open, create, read, write and close over host files; the names of one file told; a file
// that replaces another does so only after a run in which no transfer failed.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "FullDisk.h"
#include "OutputFiles.h"

namespace {

// Sends the text in a single DosWrite, so it must fit a 16-bit count, 65535 bytes at most: the
// cast cuts a longer size down, and the check of the count against the full size then fails. A
// failed ASSERT returns from this helper only; the calling test runs on.
void WriteDos(uint16_t handle, const std::string& text) {
    uint16_t written = 0;
    ASSERT_EQ(DosWrite(handle, text.data(), static_cast<uint16_t>(text.size()), written), DosError::None);
    ASSERT_EQ(written, text.size());
}

}  // namespace

TEST_F(DosFilesTest, CreateMakesNewNamesInLowerCase) {
    Root.MakeDir("docs");
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("C:\\DOCS\\NOTES.OUT", 0, handle), DosError::None);
    // Handles 0 to 4 belong to the standard devices, so the first one a file can get is 5.
    EXPECT_GE(handle, 5);
    WriteDos(handle, "reflowed");
    // The close has to come before the host is looked at: until then a created file stands under a
    // temporary name, not as notes.out.
    ASSERT_EQ(DosClose(handle), DosError::None);
    EXPECT_EQ(Root.Read("docs/notes.out"), "reflowed");
    EXPECT_FALSE(Root.Exists("docs/NOTES.OUT"));
    EXPECT_EQ(Names("C:\\DOCS\\*.OUT"), std::vector<std::string>{"NOTES.OUT"});
    // A trailing dot only says "no extension": the file is README, found again by either name.
    ASSERT_EQ(DosCreate("C:\\DOCS\\README.", 0, handle), DosError::None);
    WriteDos(handle, "plain");
    DosClose(handle);
    EXPECT_EQ(Root.Read("docs/readme"), "plain");
    EXPECT_EQ(ReadDos("C:\\DOCS\\README."), "plain");
}

TEST_F(DosFilesTest, CreateReplacesAnExistingFileWhateverNameItIsGiven) {
    struct Case {
        const char* Host;
        const char* Given;
    };
    // The given names reach their files by four routes: folded case, the alias of a long name, the
    // long name itself in other case, and the exact host name.
    const Case cases[] = {
        {"Report.Out", "REPORT.OUT"},
        {"my report.out", "MYRE~X3S.OUT"},
        {"other report.out", "OTHER REPORT.OUT"},
        {"exact.out", "exact.out"},
    };
    // The old content is longer than the "new" written over it, so a create that did not cut the
    // file would leave a tail after the third byte. All four files stand before the first create,
    // which lets the count at the end show a stray fifth.
    for (const Case& c : cases) Root.Write(c.Host, "old content that is long");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Given);
        uint16_t handle = 0;
        ASSERT_EQ(DosCreate(c.Given, 0, handle), DosError::None);
        WriteDos(handle, "new");
        DosClose(handle);
        EXPECT_EQ(Root.Read(c.Host), "new");
    }
    // Nothing new was made beside them.
    EXPECT_EQ(Names("*.*").size(), std::size(cases));
}

TEST_F(DosFilesTest, OnlyRegularFilesOpenAndNothingHangs) {
    Root.Write("notes.txt", "text");
    Root.MakeDir("sub");
    // A plain open of a pipe for reading waits until a writer comes. The pipe must therefore be
    // refused without such an open, or the test would never end.
    ASSERT_EQ(::mkfifo(Root.Host("pipe").c_str(), 0666), 0);
    // The link leads to a character device: what counts is the kind of file at the end of a link,
    // as link.txt, which does open, shows from the other side.
    ASSERT_EQ(::symlink("/dev/null", Root.Host("device").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", Root.Host("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("loop", Root.Host("loop").c_str()), 0);
    ASSERT_EQ(::symlink("notes.txt", Root.Host("link.txt").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Root.Host("sock");
    // Keeps the strcpy below within sun_path; "less than" rather than "at most" leaves room for
    // the closing zero.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // It is the bind that makes the socket's entry in the folder; the socket call alone leaves
    // nothing there to open.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    for (const char* name : {"SUB", "PIPE", "DEVICE", "SOCK", "C:\\", "C:\\SUB\\"}) {
        for (const uint8_t mode : std::initializer_list<uint8_t>{0, 1, 2}) {
            uint16_t handle = 0;
            EXPECT_EQ(DosOpen(name, mode, handle), DosError::AccessDenied) << name << " mode " << int(mode);
        }
        uint16_t handle = 0;
        EXPECT_EQ(DosCreate(name, 0, handle), DosError::AccessDenied) << name;
    }
    // A create never goes through a dangling link or a loop to make something elsewhere.
    for (const char* name : {"DANGLING", "LOOP"}) {
        uint16_t handle = 0;
        EXPECT_EQ(DosCreate(name, 0, handle), DosError::AccessDenied) << name;
    }
    // A host open that may create follows a dangling link and makes its target, so a file
    // "nowhere" would betray that the create went through.
    EXPECT_FALSE(Root.Exists("nowhere"));
    EXPECT_EQ(ReadDos("LINK.TXT"), "text");
    ::close(sock);
}

// The host lets root write to a file whatever its permission bits say, so a host open alone would
// not refuse here. The refusal has to come from the file's mode, the same 0444 that shows up as
// the ReadOnly attribute.
TEST_F(DosFilesTest, ReadOnlyFilesOpenOnlyForReadingEvenForRoot) {
    Root.Write("locked.txt", "keep me");
    ASSERT_EQ(::chmod(Root.Host("locked.txt").c_str(), 0444), 0);
    uint8_t attr = 0;
    ASSERT_EQ(DosGetAttributes("LOCKED.TXT", attr), DosError::None);
    EXPECT_EQ(attr, DosAttr::Archive | DosAttr::ReadOnly);
    uint16_t handle = 0;
    EXPECT_EQ(DosOpen("LOCKED.TXT", 2, handle), DosError::AccessDenied);
    EXPECT_EQ(DosOpen("LOCKED.TXT", 1, handle), DosError::AccessDenied);
    EXPECT_EQ(DosCreate("LOCKED.TXT", 0, handle), DosError::AccessDenied);
    EXPECT_EQ(ReadDos("LOCKED.TXT"), "keep me");
}

TEST_F(DosFilesTest, OpenForReadAndWriteLeavesTheFileAsItWas) {
    Root.Write("input.txt", "the input");
    uint16_t handle = 0;
    ASSERT_EQ(DosOpen("INPUT.TXT", 2, handle), DosError::None);
    char buffer[64];
    uint16_t got = 0;
    ASSERT_EQ(DosRead(handle, buffer, 4, got), DosError::None);
    EXPECT_EQ(std::string(buffer, got), "the ");
    // Asks for 64 bytes where 5 of the 9 are left: a read that meets the end gives a short count
    // and no error, and the next one gives 0, again without error.
    ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, got), DosError::None);
    EXPECT_EQ(std::string(buffer, got), "input");
    ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, got), DosError::None);
    EXPECT_EQ(got, 0);
    ASSERT_EQ(DosClose(handle), DosError::None);
    EXPECT_EQ(Root.Read("input.txt"), "the input");
}

TEST_F(DosFilesTest, WritingNothingCutsTheFileWhereItStands) {
    Root.Write("data.bin", "abcdef");
    uint16_t handle = 0;
    ASSERT_EQ(DosOpen("DATA.BIN", 2, handle), DosError::None);
    char buffer[3];
    uint16_t count = 0;
    ASSERT_EQ(DosRead(handle, buffer, 3, count), DosError::None);
    // The read left the position at 3, so the cut keeps "abc". It also left 3 in count, so the 0
    // expected next shows that the write sets the count itself.
    ASSERT_EQ(DosWrite(handle, buffer, 0, count), DosError::None);
    EXPECT_EQ(count, 0);
    DosClose(handle);
    EXPECT_EQ(Root.Read("data.bin"), "abc");
}

TEST_F(DosFilesTest, HandleErrors) {
    Root.Write("a.txt", "a");
    uint16_t handle = 0;
    uint16_t count = 0;
    char byte = 0;
    // Only the access codes 0 (read), 1 (write) and 2 (both) are taken; 3 is refused even though
    // the file is there.
    EXPECT_EQ(DosOpen("A.TXT", 3, handle), DosError::InvalidAccessCode);

    // Access modes hold: no writing a handle opened for reading, and the reverse.
    ASSERT_EQ(DosOpen("A.TXT", 0, handle), DosError::None);
    EXPECT_EQ(DosWrite(handle, "x", 1, count), DosError::AccessDenied);
    DosClose(handle);
    ASSERT_EQ(DosOpen("A.TXT", 1, handle), DosError::None);
    EXPECT_EQ(DosRead(handle, &byte, 1, count), DosError::AccessDenied);
    DosClose(handle);
    EXPECT_EQ(Root.Read("a.txt"), "a");

    // Handles 0..4 are the standard devices, of which only the input and the output (0 and
    // 1, a filter run's) are served; a closed handle is no handle.
    for (const uint16_t bad : std::initializer_list<uint16_t>{2, 4, 20, 0xFFFF, handle}) {
        // 20 is one past the highest handle a file can have, and the last value in the list is the
        // number closed just above, which must not have been given out again before this loop.
        EXPECT_EQ(DosRead(bad, &byte, 1, count), DosError::InvalidHandle) << bad;
        EXPECT_EQ(DosWrite(bad, &byte, 1, count), DosError::InvalidHandle) << bad;
        EXPECT_EQ(DosClose(bad), DosError::InvalidHandle) << bad;
    }
}

TEST_F(DosFilesTest, FifteenHandlesAreOpenAtMost) {
    Root.Write("a.txt", "a");
    std::vector<uint16_t> handles;
    // One file opened over and over is enough, since the limit counts handles, not files: 15 of
    // them take the numbers 5 to 19.
    for (int i = 0; i < 15; ++i) {
        uint16_t handle = 0;
        ASSERT_EQ(DosOpen("A.TXT", 0, handle), DosError::None);
        handles.push_back(handle);
    }
    EXPECT_EQ(handles.front(), 5);
    EXPECT_EQ(handles.back(), 19);
    uint16_t handle = 0;
    EXPECT_EQ(DosOpen("A.TXT", 0, handle), DosError::TooManyOpenFiles);
    EXPECT_EQ(DosCreate("B.TXT", 0, handle), DosError::TooManyOpenFiles);
    // A closed handle is free again, and is the one given next.
    ASSERT_EQ(DosClose(handles[3]), DosError::None);
    ASSERT_EQ(DosOpen("A.TXT", 0, handle), DosError::None);
    // handles[3] is 8, the only number free at this point.
    EXPECT_EQ(handle, handles[3]);
}

TEST_F(DosFilesTest, CreateRefusesNamesDosWouldNot) {
    uint16_t handle = 0;
    for (const char* name : {"A*.OUT", "A?.OUT", "A\x01.OUT"}) {
        EXPECT_EQ(DosCreate(name, 0, handle), DosError::PathNotFound) << name;
    }
    EXPECT_EQ(DosCreate("NODIR\\A.OUT", 0, handle), DosError::PathNotFound);
    // The Directory attribute does not turn a create into the making of a folder; the call is
    // refused.
    EXPECT_EQ(DosCreate("DIR.OUT", DosAttr::Directory, handle), DosError::AccessDenied);
    EXPECT_TRUE(Names("*.*").empty());
}

TEST_F(DosFilesTest, NamesOfTheSameFileAreRecognised) {
    Root.Write("my notes.txt", "1");
    Root.Write("CASE.TXT", "2");
    Root.Write("case.txt", "3");
    ASSERT_EQ(::symlink("my notes.txt", Root.Host("link").c_str()), 0);
    // A hard link has a path of its own and nothing that points to the other name, so comparing
    // resolved paths would miss it; the two names share only the file itself.
    ASSERT_EQ(::link(Root.Host("my notes.txt").c_str(), Root.Host("hard").c_str()), 0);
    struct Case {
        const char* First;
        const char* Second;
        bool Same;
    };
    const Case cases[] = {
        {"MYNO~O6Y.TXT", "my notes.txt", true}, {"MYNO~O6Y.TXT", "C:\\MY NOTES.TXT", true},
        {"MYNO~O6Y.TXT", "LINK", true},         {"HARD", "C:/my notes.txt", true},
        {"CASE.TXT", "case.txt", false},  // case twins are two files
        {"CASE~H65.TXT", "case.txt", true},     {"CASE.TXT", "MYNO~O6Y.TXT", false},
        {"MISSING.TXT", "MISSING.TXT", false},
    };
    // A name without a file is not the same file even as itself, as the MISSING.TXT pair shows.
    // CASE.TXT and case.txt each match a host name exactly, so neither falls back to the other;
    // the lower-case twin is also reached by its alias.
    for (const Case& c : cases)
        EXPECT_EQ(DosNamesSameFile(c.First, c.Second), c.Same) << c.First << " / " << c.Second;
}

namespace {

// After a read or a write that failed, a file that was to replace another does not: the
// old file stays as it was, the new bytes stay under the temporary name, and the DOS state
// notes both. A new name takes what fitted.
TEST_F(OutputFilesTest, AFailedTransferKeepsTheFileItWasToReplace) {
    enum class Failure { ReadFault, FullDisk };
    struct Case {
        const char* Name;
        Failure Fails;
        bool Replaces;
    };
    // Two blocks of 60000 bytes make 120000, so the limit falls inside the second: 60000 bytes of
    // the first and 40000 of the second fit.
    constexpr std::size_t DiskBytes = 100000;
    const std::string block(60000, 'n');
    // Any read of the memory of a process at address 0 fails.
    ASSERT_EQ(::symlink("/proc/self/mem", Root.Host("mem.txt").c_str()), 0);
    for (const Case& c : {Case{"read fault, replaced", Failure::ReadFault, true},
                          Case{"read fault, new name", Failure::ReadFault, false},
                          Case{"full disk, replaced", Failure::FullDisk, true},
                          Case{"full disk, new name", Failure::FullDisk, false}}) {
        SCOPED_TRACE(c.Name);
        // Each round starts without the report.out of the round before; otherwise the "new name"
        // cases would replace a file.
        std::filesystem::remove(Root.Host("report.out"));
        if (c.Replaces) Root.Write("report.out", "old");
        // The checks inside the lambda answer through its return value, one bit for each kind of
        // failure, and the EXPECT on the code comes after it. For the read fault the limit is 1
        // GiB, far above what is written, so that the disk plays no part.
        const int code = ExitCodeOnFullDisk(c.Fails == Failure::FullDisk ? DiskBytes : 1 << 30, [&] {
            Boot();
            int failures = 0;
            uint16_t out = 0;
            if (DosCreate("REPORT.OUT", 0, out) != DosError::None) return 1;
            if (c.Fails == Failure::ReadFault) {
                uint16_t in = 0;
                uint16_t got = 0;
                char byte = 0;
                if (DosOpen("MEM.TXT", 0, in) != DosError::None ||
                    DosRead(in, &byte, 1, got) != DosError::ReadFault)
                    failures |= 1;
                DosClose(in);
                Write(out, "new");
                // The close reports no error although report.out is not replaced: the fault was
                // already told by the read, on another handle, and the output's own write went
                // well.
                if (DosClose(out) != DosError::None) failures |= 2;
            } else {
                // The disk fills in the second chunk: a later write or the close says so.
                bool full = false;
                for (int i = 0; i < 4 && !full; ++i) {
                    uint16_t written = 0;
                    const auto size = static_cast<uint16_t>(block.size());
                    full = DosWrite(out, block.data(), size, written) != DosError::None || written < size;
                }
                const DosError closed = DosClose(out);
                // The failure is told exactly once. If no write reported it, the close must give
                // WriteFault; if one did, the close must succeed.
                if (!full && closed != DosError::WriteFault) failures |= 1;
                if (full && closed != DosError::None) failures |= 2;
            }
            const std::vector<KeptOutput>& kept = TheMachine().Dos.KeptOutputs();
            // Only an output that was to replace a file is noted as kept; a new name takes its
            // bytes at the close and leaves no record.
            if (kept.size() != (c.Replaces ? 1u : 0u)) failures |= 4;
            if (!kept.empty() && (kept[0].Refused || kept[0].FinalPath != Root.Host("report.out") ||
                                  kept[0].TempPath != Root.Host(TempName("")))) {
                failures |= 8;
            }
            return failures;
        });
        EXPECT_EQ(code, 0) << "1 no failure, 2 close, 4 kept count, 8 kept record";
        const std::string expected = c.Fails == Failure::ReadFault ? "new" : std::string(DiskBytes, 'n');
        if (c.Replaces) {
            EXPECT_EQ(Read("report.out"), "old");
            ASSERT_NE(TempName(""), "");
            EXPECT_EQ(Root.Read(TempName("")), expected);
        } else {
            EXPECT_EQ(Read("report.out"), expected);
            EXPECT_EQ(TempName(""), "");
        }
        // A kept temporary file outlives the run that made it, so it is removed by hand; left
        // there, it would be found in the next round, where a new name expects none.
        if (!TempName("").empty()) std::filesystem::remove(Root.Host(TempName("")));
    }
}

}  // namespace
