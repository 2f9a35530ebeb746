// A created file is written under a temporary name and takes its own at the close; a file
// never closed leaves no trace, and the file it was to replace keeps its bytes. Where no
// temporary file can be made, the file is written in place.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OutputFiles.h"

namespace {

struct CommitCase {
    const char* Name;
    std::optional<std::string> Before;  // the content of report.out before; nullopt: none
    bool ViaLink;                       // the program names link.out, a link to report.out
    bool Room;                          // false: no new file can be made beside report.out
    bool Writes;                        // false: the program writes nothing
    bool Closed;                        // false: the machine goes without closing the file
    std::optional<std::string> After;
};

// Where a temporary file can be made, the old file keeps its bytes until the close; where
// none can, the file is written in place, cut only once it is written or closed, and a
// run that never closes it gets its old bytes back from the copy kept of them.
TEST_F(OutputFilesTest, CloseCommitsAndAnythingElseLeavesTheOldFile) {
    const CommitCase cases[] = {
        {"new name, closed", std::nullopt, false, true, true, true, "new"},
        {"new name, never closed", std::nullopt, false, true, true, false, std::nullopt},
        {"replaced, closed", "old", false, true, true, true, "new"},
        {"replaced, never closed", "old", false, true, true, false, "old"},
        {"through a link, closed", "old", true, true, true, true, "new"},
        {"through a link, never closed", "old", true, true, true, false, "old"},
        {"no room, new name, closed", std::nullopt, false, false, true, true, "new"},
        {"no room, new name, never closed", std::nullopt, false, false, true, false, "new"},
        {"no room, replaced, closed", "old", false, false, true, true, "new"},
        {"no room, replaced, never closed", "old", false, false, true, false, "old"},
        {"no room, replaced, nothing written, never closed", "old", false, false, false, false, "old"},
        {"no room, replaced, nothing written, closed", "old", false, false, false, true, ""},
    };
    const mode_t umaskBits = ::umask(0);
    ::umask(umaskBits);
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Root.Path());
        const std::string folder = c.Room ? "" : NoRoomFolder();
        const std::string report = c.Room ? "report.out" : folder + "/report.out";
        Root.MakeDir(folder);
        Boot(folder);
        if (c.Before) {
            Root.Write(report, *c.Before);
            ASSERT_EQ(::chmod(Root.Host(report).c_str(), 0640), 0);
        }
        if (c.ViaLink) {
            ASSERT_EQ(::symlink("report.out", Root.Host("link.out").c_str()), 0);
        }
        const std::vector<std::string> before = HostNames(folder);
        std::vector<std::string> withTheFile = before;
        if (!c.Before) withTheFile.push_back("report.out");
        std::sort(withTheFile.begin(), withTheFile.end());

        uint16_t handle = 0;
        ASSERT_EQ(DosCreate(c.ViaLink ? "LINK.OUT" : "REPORT.OUT", 0, handle), DosError::None);
        // Until the first write, report.out is as it was; a new name written in place is
        // there at once, empty.
        const std::optional<std::string> untilWritten =
            c.Before || c.Room ? c.Before : std::optional<std::string>("");
        EXPECT_EQ(Read(report), untilWritten);
        if (c.Writes) Write(handle, "new");
        if (c.Room) {
            // The temporary file is there, but DOS does not see it.
            EXPECT_EQ(HostNames(folder).size(), before.size() + 1);
            EXPECT_EQ(Names("*.*").size(), before.size());
        } else {
            EXPECT_EQ(HostNames(folder), withTheFile);
        }

        if (c.Closed) {
            EXPECT_EQ(DosClose(handle), DosError::None);
        } else {
            Boot(folder);  // the machine goes, as it does when the process ends
        }
        EXPECT_EQ(Read(report), c.After);
        if (c.After) {
            EXPECT_EQ(Mode(report), c.Before ? 0640u : 0666u & ~umaskBits);
        }
        EXPECT_EQ(HostNames(folder), c.After ? withTheFile : before) << "no temporary file is left";
    }
}

// A rename refused at the close is the close's error; what was written stays in the
// temporary file, which is kept.
TEST_F(OutputFilesTest, ARefusedCommitIsTheCloseErrorAndKeepsTheData) {
    Root.Write("report.out", "old");
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("REPORT.OUT", 0, handle), DosError::None);
    Write(handle, "new");
    std::filesystem::remove(Root.Host("report.out"));
    Root.MakeDir("report.out/inside");  // a directory has taken the name meanwhile
    EXPECT_EQ(DosClose(handle), DosError::AccessDenied);
    std::vector<std::string> names = HostNames("");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(0, 12), ".report.out.");
    EXPECT_EQ(Root.Read(names[0]), "new");
    Boot();
    EXPECT_EQ(HostNames(""), names) << "a kept file is not removed at the end";
}

// Two runs write one new name at once: the second to close finds it taken, reports the
// refusal, and the DOS state says where its complete output is.
TEST_F(OutputFilesTest, ARefusedCommitNotesWhereTheDataIs) {
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("NEW.OUT", 0, handle), DosError::None);
    Write(handle, "mine");
    Root.Write("new.out", "theirs");
    EXPECT_EQ(DosClose(handle), DosError::AccessDenied);
    EXPECT_EQ(Root.Read("new.out"), "theirs");
    ASSERT_NE(TempName(""), "");
    EXPECT_EQ(Root.Read(TempName("")), "mine");
    const std::vector<KeptOutput>& kept = TheMachine().Dos.KeptOutputs();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].Refused);
    EXPECT_EQ(kept[0].FinalPath, Root.Host("new.out"));
    EXPECT_EQ(kept[0].TempPath, Root.Host(TempName("")));
}

// The temporary file lives in its folder, not at a path: a folder renamed during the run
// still gets the output under its name at the close, and loses the temporary file when the
// process ends any other way, by a signal's clean-up or by the machine going.
TEST_F(OutputFilesTest, TheTemporaryFileFollowsItsFolder) {
    enum class End { Close, SignalCleanUp, MachineGoes };
    for (const End end : {End::Close, End::SignalCleanUp, End::MachineGoes}) {
        SCOPED_TRACE(static_cast<int>(end));
        std::filesystem::remove_all(Root.Host("od"));
        std::filesystem::remove_all(Root.Host("od3"));
        Root.Write("od/old.txt", "old");
        Boot();
        uint16_t handle = 0;
        ASSERT_EQ(DosCreate("OD\\OLD.TXT", 0, handle), DosError::None);
        Write(handle, "new");
        ASSERT_EQ(std::rename(Root.Host("od").c_str(), Root.Host("od3").c_str()), 0);
        if (end == End::Close) {
            EXPECT_EQ(DosClose(handle), DosError::None);
            EXPECT_EQ(Root.Read("od3/old.txt"), "new");
        } else {
            if (end == End::SignalCleanUp) RemoveUncommittedFiles();
            Boot();
            EXPECT_EQ(Root.Read("od3/old.txt"), "old");
        }
        EXPECT_EQ(HostNames("od3"), std::vector<std::string>{"old.txt"});
    }
}

// A replaced file's set-user-ID and set-group-ID bits never pass to the text written in
// its place, by a rename or in place; its other bits do.
TEST_F(OutputFilesTest, SetIdBitsDoNotPassToTheOutput) {
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "renamed" : "in place");
        std::filesystem::remove_all(Root.Path());
        const std::string folder = room ? "" : NoRoomFolder();
        const std::string report = room ? "report.out" : folder + "/report.out";
        Root.MakeDir(folder);
        Boot(folder);
        Root.Write(report, "old");
        ASSERT_EQ(::chmod(Root.Host(report).c_str(), 06755), 0);
        uint16_t handle = 0;
        ASSERT_EQ(DosCreate("REPORT.OUT", 0, handle), DosError::None);
        Write(handle, "new");
        EXPECT_EQ(DosClose(handle), DosError::None);
        EXPECT_EQ(Read(report), "new");
        EXPECT_EQ(Mode(report), 0755u);
    }
}

// The part's exit code, run in a child process as the user (root stays itself, with its
// groups); -1 when the child could not become the user or did not exit.
int ExitCodeAs(uid_t user, const std::function<int()>& part) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(125);
        ::_exit(part());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// In a shared folder (the sticky bit) the host lets only root, the file's owner and the
// folder's owner rename over a file: for them the output replaces the old file by a rename,
// which leaves the old bytes whole until the close. For anyone else that rename would be
// refused after the whole run, so the output is written in place, in the same file.
TEST_F(OutputFilesTest, InASharedFolderTheOutputIsRenamedOverTheOldFileWhereTheHostAllowsIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "files and folders of other users need root to make";
    constexpr uid_t FolderOwner = 65533;
    constexpr uid_t FileOwner = 65534;
    constexpr uid_t Stranger = 65532;
    struct Case {
        const char* Name;
        uid_t Runner;
        mode_t FolderMode;
        bool Renamed;
    };
    const Case cases[] = {
        {"root", 0, 01777, true},
        {"the file's owner", FileOwner, 01777, true},
        {"the folder's owner", FolderOwner, 01777, true},
        {"anyone else", Stranger, 01777, false},
        {"anyone else, the folder not sticky", Stranger, 0777, true},
    };
    ScratchDir copies;  // where a copy of bytes written in place goes, open to every user
    ASSERT_EQ(::chmod(copies.Path().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(Root.Path().c_str(), 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Root.Host("drop"));
        Root.Write("drop/report.out", "old");
        ASSERT_EQ(::chown(Root.Host("drop").c_str(), FolderOwner, FolderOwner), 0);
        ASSERT_EQ(::chmod(Root.Host("drop").c_str(), c.FolderMode), 0);
        ASSERT_EQ(::chown(Root.Host("drop/report.out").c_str(), FileOwner, FileOwner), 0);
        ASSERT_EQ(::chmod(Root.Host("drop/report.out").c_str(), 0666), 0);
        struct stat before {};
        ASSERT_EQ(::stat(Root.Host("drop/report.out").c_str(), &before), 0);

        const int code = ExitCodeAs(c.Runner, [&] {
            if (::setenv("TMPDIR", copies.Path().c_str(), 1) != 0) return 1;
            Boot("drop");
            uint16_t handle = 0;
            if (DosCreate("REPORT.OUT", 0, handle) != DosError::None) return 2;
            uint16_t written = 0;
            if (DosWrite(handle, "new", 3, written) != DosError::None || written != 3) return 3;
            // Renamed, the old file is whole beside the temporary one until the close.
            const bool besideTheOld = TempName("drop") != "" && Read("drop/report.out") == "old";
            if (besideTheOld != c.Renamed) return 4;
            return DosClose(handle) == DosError::None ? 0 : 5;
        });
        EXPECT_EQ(code, 0) << "1 TMPDIR, 2 create, 3 write, 4 renamed or in place, 5 close";
        EXPECT_EQ(Read("drop/report.out"), "new");
        struct stat after {};
        ASSERT_EQ(::stat(Root.Host("drop/report.out").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.Renamed) << "a new file, or the old one written in place";
        EXPECT_EQ(HostNames("drop"), std::vector<std::string>{"report.out"});
        EXPECT_EQ(copies.Names(), std::vector<std::string>{});
    }
}

}  // namespace
