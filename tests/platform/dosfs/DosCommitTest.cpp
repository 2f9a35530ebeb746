// A created file is written under a temporary name and takes its own at the close; a file
// never closed leaves no trace, and the file it was to replace keeps its bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DosTestFiles.h"

namespace {

class DosCommitTest : public DosFilesTest {
protected:
    // Every host name in the root, hidden ones too.
    std::vector<std::string> HostNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Root.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::optional<std::string> Read(const std::string& below) const {
        if (!HostExists(below)) return std::nullopt;
        return Content(below);
    }
    mode_t Mode(const std::string& below) const {
        struct stat info {};
        return ::stat(Host(below).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    void Write(uint16_t handle, const std::string& text) {
        uint16_t written = 0;
        ASSERT_EQ(DosWrite(handle, text.data(), static_cast<uint16_t>(text.size()), written), DosError::None);
        ASSERT_EQ(written, text.size());
    }
};

struct CommitCase {
    const char* Name;
    std::optional<std::string> Before;  // the content of report.out before; nullopt: none
    bool ViaLink;                       // the program names link.out, a link to report.out
    bool Closed;                        // false: the machine goes without closing the file
    std::optional<std::string> After;
};

TEST_F(DosCommitTest, CloseCommitsAndAnythingElseLeavesTheOldFile) {
    const CommitCase cases[] = {
        {"new name, closed", std::nullopt, false, true, "new"},
        {"new name, never closed", std::nullopt, false, false, std::nullopt},
        {"replaced, closed", "old", false, true, "new"},
        {"replaced, never closed", "old", false, false, "old"},
        {"through a link, closed", "old", true, true, "new"},
        {"through a link, never closed", "old", true, false, "old"},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Root.path());
        std::filesystem::create_directories(Root.path());
        Boot();
        if (c.Before) {
            MakeFile("report.out", *c.Before);
            ASSERT_EQ(::chmod(Host("report.out").c_str(), 0640), 0);
        }
        if (c.ViaLink) {
            ASSERT_EQ(::symlink("report.out", Host("link.out").c_str()), 0);
        }
        const std::vector<std::string> before = HostNames();

        uint16_t handle = 0;
        ASSERT_EQ(DosCreate(c.ViaLink ? "LINK.OUT" : "REPORT.OUT", 0, handle), DosError::None);
        Write(handle, "new");
        // While it is written, the old file is untouched, and DOS sees nothing new.
        EXPECT_EQ(Read("report.out"), c.Before);
        EXPECT_EQ(HostNames().size(), before.size() + 1);
        EXPECT_EQ(Names("*.*").size(), before.size());

        if (c.Closed) {
            EXPECT_EQ(DosClose(handle), DosError::None);
        } else {
            Boot();  // the machine goes, as it does when the process ends
        }
        EXPECT_EQ(Read("report.out"), c.After);
        const mode_t umaskBits = ::umask(0);
        ::umask(umaskBits);
        if (c.After) {
            EXPECT_EQ(Mode("report.out"), c.Before ? 0640u : 0666u & ~umaskBits);
        }
        std::vector<std::string> expected = before;
        if (c.After && !c.Before) expected.push_back("report.out");
        EXPECT_EQ(HostNames(), expected) << "no temporary file is left";
    }
}

// A name the host path cannot lengthen (the temporary name would pass the host's limit on
// a path) stands for a directory where no new file can be made: the file is written
// directly, as it was before any commit existed.
TEST_F(DosCommitTest, WithoutRoomForATemporaryFileTheTargetIsWrittenDirectly) {
    const std::string root = Host("");
    const std::size_t fill = PATH_MAX - 8 - std::string("/out.txt").size() - root.size();
    std::string deep;
    while (deep.size() < fill) {
        if (!deep.empty()) deep.push_back('/');
        deep.append(std::min<std::size_t>(200, fill - deep.size()), 'd');
    }
    if (deep.back() == '/') deep.back() = 'e';
    MakeFile(deep + "/out.txt", "old");
    Boot(deep);
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("OUT.TXT", 0, handle), DosError::None);
    EXPECT_EQ(Content(deep + "/out.txt"), "") << "cut at once, as 3Ch does";
    Write(handle, "new");
    EXPECT_EQ(DosClose(handle), DosError::None);
    EXPECT_EQ(Content(deep + "/out.txt"), "new");
}

// A rename refused at the close is the close's error; what was written stays in the
// temporary file, which is kept.
TEST_F(DosCommitTest, ARefusedCommitIsTheCloseErrorAndKeepsTheData) {
    MakeFile("report.out", "old");
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("REPORT.OUT", 0, handle), DosError::None);
    Write(handle, "new");
    std::filesystem::remove(Host("report.out"));
    MakeDir("report.out/inside");  // a directory has taken the name meanwhile
    EXPECT_EQ(DosClose(handle), DosError::AccessDenied);
    std::vector<std::string> names = HostNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(0, 12), ".report.out.");
    EXPECT_EQ(Content(names[0]), "new");
    Boot();
    EXPECT_EQ(HostNames(), names) << "a kept file is not removed at the end";
}

}  // namespace
