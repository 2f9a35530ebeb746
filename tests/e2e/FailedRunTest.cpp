// A run that fails after Y keeps the file it was to replace: a full disk, a file-size
// limit, a read that fails, no room for a new file. The new bytes stay under their
// temporary name and standard error says where; a temporary file goes with the process
// even when its folder moved; a refused commit says where the output is.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Cases.h"
#include "Harness.h"

namespace {

constexpr std::string_view SettingsQuestion = "Press Y or y to change these figures";
constexpr std::string_view OldOutput = "An earlier output.\r\n";
constexpr std::string_view DiskFull = "Write error (disk full?)";

std::string BigInput() {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "Words enough to fill a few lines of the output at forty.\r\n";
    return text;
}

// A small file system of its own, mounted on a folder of the scratch folder for one test:
// a disk that really fills, and one with no inode left. The mount lives in a mount
// namespace of this test process alone, so that nothing else sees it and it goes with the
// process whatever happens. Needs the right to mount (root); without it the test skips.
class SmallDisk {
public:
    SmallDisk(const ScratchDir& dir, const std::string& name, const std::string& options)
        : Path(dir.Host(name)) {
        dir.MakeDir(name);
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        Mounted = ownNamespace && ::mount("kelvo-test", Path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Ready() const { return Mounted; }

private:
    std::string Path;
    bool Mounted = false;
};

std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names in a folder that are the program's temporary files for the name given.
std::vector<std::string> TempNames(const std::string& folder, const std::string& name) {
    std::vector<std::string> temps;
    for (const std::string& entry : FolderNames(folder)) {
        if (entry.starts_with("." + name + ".kelvo-")) temps.push_back(entry);
    }
    return temps;
}

// What a complete run makes of the input, for comparing what a failed one left.
std::string CompleteOutput(const std::string& input) {
    ScratchDir dir;
    dir.Write("in.txt", input);
    RunScripted({.Args = {"-w", "40", "in.txt", "out.txt"}, .WorkingDir = dir.Path()}, "\r");
    return dir.Read("out.txt").value_or("");
}

struct FailedWriteCase {
    const char* Name;
    std::string MountOptions;                    // empty: the scratch folder's own disk
    std::optional<unsigned long> FileSizeLimit;  // a file-size limit on the program
    bool OutputExists;
    bool NoRoomForAnyFile;  // no inode left: not even the temporary file is made
    friend void PrintTo(const FailedWriteCase& c, std::ostream* out) { *out << c.Name; }
};

class FailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

// Y, then the write fails: an output that existed keeps its bytes, the new ones wait under
// the temporary name that stderr gives; a new name keeps what fitted, as it always did.
TEST_P(FailedWrite, KeepsTheOldOutputAndSaysWhereTheNewOneIs) {
    const FailedWriteCase& c = GetParam();
    const std::string input = BigInput();
    ScratchDir dir;
    dir.Write("in.txt", input);
    std::string below;  // the output's folder in the scratch folder
    std::optional<SmallDisk> disk;
    if (!c.MountOptions.empty()) {
        disk.emplace(dir, "disk", c.MountOptions);
        if (!disk->Ready()) GTEST_SKIP() << "mounting a small file system needs root";
        below = "disk/";
    }
    const std::string folder = dir.Host(below);
    const std::string outPath = folder + "old.txt";
    if (c.OutputExists) dir.Write(below + "old.txt", OldOutput);

    const ScriptedResult result = RunScripted({.Args = {"-w", "40", "in.txt", outPath},
                                               .WorkingDir = dir.Path(),
                                               .FileSizeLimitBytes = c.FileSizeLimit},
                                              c.OutputExists ? "y\r" : "\r");
    ASSERT_TRUE(result.Status.has_value());
    EXPECT_NE(result.Errors.find(DiskFull), std::string::npos) << result.Errors;
    EXPECT_EQ(dir.Read("in.txt"), input);
    // With no room for the new file the output cannot be created, and another name is
    // asked for, where the script runs out; otherwise the run goes on to its end.
    if (!c.NoRoomForAnyFile) {
        EXPECT_TRUE(result.Status->Exited && result.Status->Code == 1) << result.Errors;
        EXPECT_NE(result.Output.find("Finished!"), std::string::npos) << result.Output;
    }

    const std::vector<std::string> temps = TempNames(folder, "old.txt");
    const std::string written = CompleteOutput(input);
    if (!c.OutputExists) {
        // What fitted, under the name.
        const std::string out = dir.Read(below + "old.txt").value_or("");
        EXPECT_GT(out.size(), 0u);
        EXPECT_LT(out.size(), written.size());
        EXPECT_EQ(out, written.substr(0, out.size()));
        EXPECT_TRUE(temps.empty());
        EXPECT_EQ(result.Errors.find("kept as it was"), std::string::npos) << result.Errors;
        return;
    }
    EXPECT_EQ(dir.Read(below + "old.txt"), OldOutput);
    if (c.NoRoomForAnyFile) {
        EXPECT_TRUE(temps.empty());
        EXPECT_EQ(result.Errors.find("kept as it was"), std::string::npos) << result.Errors;
        return;
    }
    ASSERT_EQ(temps.size(), 1u) << ::testing::PrintToString(FolderNames(folder));
    const std::string partial = dir.Read(below + temps[0]).value_or("");
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), written.size());
    EXPECT_EQ(partial, written.substr(0, partial.size()));
    EXPECT_NE(result.Errors.find("kelvo: " + outPath + " is kept as it was; the incomplete new output is " +
                                 folder + temps[0] + "\n"),
              std::string::npos)
        << result.Errors;
}

INSTANTIATE_TEST_SUITE_P(
    Disks, FailedWrite,
    ::testing::Values(FailedWriteCase{"FullDisk", "size=64k", std::nullopt, true, false},
                      FailedWriteCase{"FullDiskNewName", "size=64k", std::nullopt, false, false},
                      FailedWriteCase{"FileSizeLimit", "", 100 * 1024, true, false},
                      FailedWriteCase{"FileSizeLimitNewName", "", 100 * 1024, false, false},
                      // The root folder and old.txt take both inodes.
                      FailedWriteCase{"NoInodeLeft", "size=1m,nr_inodes=2", std::nullopt, true, true}),
    CaseName());

// A read that fails (the memory of a process, at an address nothing is mapped at) keeps
// the output the run was to replace.
TEST(FailedRun, AReadErrorKeepsTheOldOutput) {
    ScratchDir dir;
    dir.Write("old.txt", OldOutput);
    const ScriptedResult result =
        RunScripted({.Args = {"-w", "40", "/proc/self/mem", "old.txt"}, .WorkingDir = dir.Path()}, "y\r");
    ASSERT_TRUE(result.Status.has_value());
    EXPECT_TRUE(result.Status->Exited && result.Status->Code == 1) << result.Errors;
    EXPECT_EQ(dir.Read("old.txt"), OldOutput);
    const std::vector<std::string> temps = TempNames(dir.Path(), "old.txt");
    ASSERT_EQ(temps.size(), 1u) << ::testing::PrintToString(dir.Names());
    EXPECT_NE(result.Errors.find("kelvo: " + dir.Path() +
                                 "/old.txt is kept as it was; the incomplete new output is " + dir.Path() +
                                 "/" + temps[0]),
              std::string::npos)
        << result.Errors;
}

// Two runs write one new name: the name is taken while this one waits at the settings
// window. Its commit is refused at the close, which the alert says, and after the terminal
// is given back a line says where the complete output is: also when Ctrl-C, not Enter,
// ends the final pause.
TEST(FailedRun, ARefusedCommitSaysWhereTheOutputIs) {
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "Ctrl-C at the pause" : "Enter at the pause");
        ScratchDir dir;
        dir.Write("notes.txt", "Some text to keep.\r\n");
        KelvoTerminal term({.Args = {"notes.txt", "new.out"}, .WorkingDir = dir.Path()});
        ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
        dir.Write("new.out", "theirs");
        term.Send(Key::Enter);
        ASSERT_TRUE(term.WaitForScreenText("DISK ERROR: Access denied"));
        term.Send(Key::Enter);
        ASSERT_TRUE(term.WaitForText(23, 1, FinalPause));
        if (interrupted) {
            term.Send(Key::CtrlC);
            const auto status = term.WaitForExit();
            ASSERT_TRUE(status.has_value());
            EXPECT_EQ(status->Signal, SIGINT);
        } else {
            ASSERT_TRUE(EnterEndsTheProgram(term, 1));
        }
        EXPECT_EQ(dir.Read("new.out"), "theirs");
        const std::vector<std::string> temps = TempNames(dir.Path(), "new.out");
        ASSERT_EQ(temps.size(), 1u) << ::testing::PrintToString(dir.Names());
        EXPECT_EQ(dir.Read(temps[0]), "Some text to keep.\r\n");
        const std::string told = "kelvo: the output could not take the name " + dir.Path() +
                                 "/new.out; it is " + dir.Path() + "/" + temps[0];
        EXPECT_NE(term.Output().find(told), std::string::npos) << term.Output();
        EXPECT_FALSE(term.AltScreen()) << "told on the shell's screen";
    }
}

// The output's folder is renamed while the run waits at the settings window, then the run
// is ended by a signal: the temporary file goes from the folder where it now lies.
TEST(FailedRun, TheTemporaryFileGoesWithItsFolderMoved) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text to keep.\r\n");
    dir.Write("od/old.txt", OldOutput);
    KelvoTerminal term({.Args = {"notes.txt", "od/old.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText("Press Y or y to replace it."));
    term.Send("y");
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    ASSERT_EQ(FolderNames(dir.Path() + "/od").size(), 2u) << "the temporary file is there";
    ASSERT_EQ(std::rename((dir.Path() + "/od").c_str(), (dir.Path() + "/od3").c_str()), 0);
    term.Signal(SIGTERM);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->Signal, SIGTERM);
    EXPECT_EQ(FolderNames(dir.Path() + "/od3"), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(dir.Read("od3/old.txt"), OldOutput);
}

}  // namespace
