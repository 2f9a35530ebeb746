// Scripted runs: pipes instead of a terminal, keys from standard input, the final screen
// printed on standard output.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "Harness.h"

namespace {

TEST(Scripted, FinalScreenPrintedAsTrimmedText) {
    // Esc at the input prompt, then the input ends: the final pause reads an empty line.
    // No terminal is needed at all, so TERM may be missing.
    const ScriptedResult run = RunScripted({.Args = {"--keys"}, .Term = std::nullopt}, "\x1b");
    ASSERT_TRUE(run.Status.has_value()) << run.Output;
    EXPECT_TRUE(run.Status->Exited);
    EXPECT_EQ(run.Status->Code, 0);
    const std::string stars(80, '*');
    const std::string expected = stars + "\n" + std::string(28, ' ') + "Kelvo: Text Reformatter\n" + stars +
                                 "\n\nPlease enter Input file\n" +
                                 "Press Enter to choose from list; to quit, press Esc.\n" +
                                 "  >\nPress Enter to go on.\n";
    EXPECT_EQ(run.Output, expected);
    EXPECT_EQ(run.Errors, "");
}

TEST(Scripted, InputThatEndsEarlyNeverConfirms) {
    // Nothing at all on standard input: every key is Esc, every line empty. No one chose to
    // quit, so the run is no success, and standard error says where it stopped.
    const ScriptedResult run = RunScripted({.Args = {"--keys"}}, "");
    ASSERT_TRUE(run.Status.has_value()) << run.Output;
    EXPECT_EQ(run.Status->Code, 1);
    EXPECT_NE(run.Output.find("Press Enter to go on."), std::string::npos) << run.Output;
    EXPECT_EQ(
        run.Errors,
        "kelvo: the keys ran out before the output was complete, at: Press Enter to choose from list; to quit, "
        "press Esc.\n");
}

// A script whose keys run out before the output is complete did not do what it was asked:
// status 1, and standard error says where it stopped. Running out at the final pause after
// a complete output is success, and so is an Esc the script sent: quitting is a choice.
TEST(Scripted, KeysThatRunOutEarlyAreNoSuccess) {
    constexpr std::string_view LongOutput = "an-output-named-at-such-length-that-its-question-wraps.out";
    struct Case {
        std::vector<std::string> Args;
        std::string Keys;
        int Status;
        std::string StoppedAt;  // empty: no line
    };
    const Case cases[] = {
        {{"notes.txt"}, "", 1, "NOTES.OUT already exists. Press Y or y to replace it."},
        // A question over several rows is told whole: a window's rows, the console's wrap.
        {{"notes.txt"}, "y", 1, "Press Y or y to change these figures, or any other key to accept them."},
        {{"notes.txt"}, "yy", 1, "Please enter desired line length:  75"},
        {{"notes.txt", std::string(LongOutput)},
         "",
         1,
         "\\AN-OUTPUT-NAMED-AT-SUCH-LENGTH-THAT-ITS-QUESTION-WRAPS.OUT already exists. Press Y or y to replace it."},
        {{"notes.txt"}, "n", 1, "Press Enter to write to "},
        {{"notes.txt"}, "yn", 0, ""},
        {{"notes.txt"}, "\x1b", 0, ""},
        {{"notes.txt"}, "y\x1b", 0, ""},
        {{"-w", "60", "notes.txt", "new.out"}, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args) + " keys " + ::testing::PrintToString(c.Keys));
        ScratchDir dir;
        dir.Write("notes.txt", "Some words.\r\n");
        dir.Write("notes.out", "old");
        dir.Write(std::string(LongOutput), "old");
        const ScriptedResult run = RunScripted({.Args = c.Args, .WorkingDir = dir.Path()}, c.Keys);
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, c.Status) << run.Errors;
        constexpr std::string_view Said = "kelvo: the keys ran out before the output was complete, at: ";
        if (c.StoppedAt.empty()) {
            EXPECT_EQ(run.Errors, "");
        } else {
            EXPECT_TRUE(run.Errors.starts_with(Said)) << run.Errors;
            EXPECT_NE(run.Errors.find(c.StoppedAt), std::string::npos) << run.Errors;
        }
    }
}

// Names on the command line are host paths: the program reads and writes the files the
// host names, as cat would open them, also where DOS's own walk would take ".." otherwise.
TEST(Scripted, CommandLineNamesAreTheFilesTheHostNames) {
    ScratchDir dir;
    // Six more levels take the working directory's DOS form past 63 characters, so that
    // D: stands for it.
    std::string deep;
    for (int i = 0; i < 6; ++i) deep += "d1234567/";
    dir.Write(deep + "../up.txt", "One up.\r\n");
    dir.Write(deep + "up.txt", "Here.\r\n");
    dir.Write(deep + "x.txt", "Here.\r\n");
    dir.Write(deep + "real/x.txt", "Beside the link's target.\r\n");
    dir.MakeDir(deep + "real/inner");
    ASSERT_EQ(::symlink("real/inner", dir.Host(deep + "lnk").c_str()), 0);
    struct Case {
        std::vector<std::string> Args;
        std::string Output;  // below the working directory
        std::string Text;
    };
    const Case cases[] = {
        {{"../up.txt", "../sub.res"}, "../sub.res", "One up.\r\n"},
        {{"lnk/../x.txt", "o.res"}, "o.res", "Beside the link's target.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        // n keeps the figures, Enter ends the final pause.
        const ScriptedResult run =
            RunScripted({.Args = c.Args, .WorkingDir = dir.Path() + "/" + deep}, "n\r");
        ASSERT_TRUE(run.Status.has_value()) << run.Output;
        EXPECT_EQ(run.Status->Code, 0) << run.Output << run.Errors;
        EXPECT_EQ(run.Errors, "");
        EXPECT_EQ(dir.Read(deep + c.Output), c.Text) << run.Output;
    }
}

// A chain of folders whose host path is longer than PATH_MAX, so that the host cannot name
// the innermost one: made, entered and removed one level at a time.
class UnnamedFolder {
public:
    explicit UnnamedFolder(const std::string& parent) {
        const std::string level(100, 'd');
        Fds.push_back(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (std::size_t length = parent.size(); length <= PATH_MAX; length += level.size() + 1) {
            if (::mkdirat(Fds.back(), level.c_str(), 0755) != 0) break;
            Fds.push_back(::openat(Fds.back(), level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    ~UnnamedFolder() {
        for (std::size_t i = Fds.size(); i-- > 0;) {
            if (i + 1 < Fds.size()) ::unlinkat(Fds[i], std::string(100, 'd').c_str(), AT_REMOVEDIR);
            ::close(Fds[i]);
        }
    }
    UnnamedFolder(const UnnamedFolder&) = delete;
    UnnamedFolder& operator=(const UnnamedFolder&) = delete;

    int Fd() const { return Fds.back(); }
    void Write(const char* name, std::string_view bytes) const {
        const int fd = ::openat(Fd(), name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    std::optional<std::string> Read(const char* name) const {
        const int fd = ::openat(Fd(), name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string bytes(4096, '\0');
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return bytes;
    }
    void Remove(const char* name) const { ::unlinkat(Fd(), name, 0); }

private:
    std::vector<int> Fds;
};

// A working directory the host cannot name is still where relative names lead: never the
// root. A ".." from it leads where no DOS name reaches, and is refused.
TEST(Scripted, AWorkingDirectoryTheHostCannotNameKeepsItsFiles) {
    ScratchDir dir;
    const UnnamedFolder deep(dir.Path());
    deep.Write("in.txt", "Deep inside.\r\n");
    deep.Write("up.txt", "Not one up.\r\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Refused;                // the name refused; empty: none
        std::optional<std::string> Output;  // o.res in the folder
    };
    const Case cases[] = {
        {{"-w", "60", "in.txt", "o.res"}, "", "Deep inside.\r\n"},
        {{"-w", "60", "../up.txt", "o.res"}, "up.txt", std::nullopt},
        {{"-w", "60", "in.txt", "../o.res"}, "O.RES", std::nullopt},
    };
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(back, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[2]);
        deep.Remove("o.res");
        ASSERT_EQ(::fchdir(deep.Fd()), 0);
        char cwd[PATH_MAX];
        EXPECT_EQ(::getcwd(cwd, sizeof cwd), nullptr) << "the folder is not deep enough";
        const ScriptedResult run = RunScripted({.Args = c.Args}, "");
        ASSERT_EQ(::fchdir(back), 0);
        ASSERT_TRUE(run.Status.has_value()) << run.Output;
        // A refused name is an alert that names it (by its DOS name, which no DOS name of
        // a folder can lead to), where the script's keys run out.
        const std::string tail = "\\" + c.Refused +
                                 ": DISK ERROR: Path not found\n"
                                 "kelvo: the keys ran out before the output was complete, at: DISK ERROR: "
                                 "Path not found\n";
        EXPECT_EQ(run.Status->Code, c.Refused.empty() ? 0 : 1) << run.Output;
        if (c.Refused.empty()) {
            EXPECT_EQ(run.Errors, "") << run.Output;
        } else {
            EXPECT_TRUE(run.Errors.starts_with("kelvo: ") && run.Errors.ends_with(tail)) << run.Errors;
        }
        EXPECT_EQ(deep.Read("o.res"), c.Output) << run.Output;
    }
    ::close(back);
}

}  // namespace
