// A created file is written under a temporary name and takes its own at the close; a file
// never closed leaves no trace, and the file it was to replace keeps its bytes. Where no
// temporary file can be made, the file is written in place.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DosTestFiles.h"

namespace {

class DosCommitTest : public DosFilesTest {
protected:
    // Every host name in the folder below the root, hidden ones too.
    std::vector<std::string> HostNames(const std::string& below) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Host(below))) {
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
    // A folder so deep that "out.txt" in it still fits the host's limit on a path but the
    // temporary name beside it does not: a folder where no new file can be made, without
    // taking a permission away (which root would not notice).
    std::string NoRoomFolder() const {
        const std::size_t fill = PATH_MAX - 8 - std::string("/report.out").size() - Host("").size();
        std::string deep;
        while (deep.size() < fill) {
            if (!deep.empty()) deep.push_back('/');
            deep.append(std::min<std::size_t>(200, fill - deep.size()), 'd');
        }
        if (deep.back() == '/') deep.back() = 'e';
        return deep;
    }
};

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
// none can, the file is written in place, and cut only once it is written or closed.
TEST_F(DosCommitTest, CloseCommitsAndAnythingElseLeavesTheOldFile) {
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
        {"no room, replaced, never closed", "old", false, false, true, false, "new"},
        {"no room, replaced, nothing written, never closed", "old", false, false, false, false, "old"},
        {"no room, replaced, nothing written, closed", "old", false, false, false, true, ""},
    };
    const mode_t umaskBits = ::umask(0);
    ::umask(umaskBits);
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Root.path());
        const std::string folder = c.Room ? "" : NoRoomFolder();
        const std::string report = c.Room ? "report.out" : folder + "/report.out";
        MakeDir(folder);
        Boot(folder);
        if (c.Before) {
            MakeFile(report, *c.Before);
            ASSERT_EQ(::chmod(Host(report).c_str(), 0640), 0);
        }
        if (c.ViaLink) {
            ASSERT_EQ(::symlink("report.out", Host("link.out").c_str()), 0);
        }
        const std::vector<std::string> before = HostNames(folder);
        std::vector<std::string> withTheFile = before;
        if (!c.Before) withTheFile.push_back("report.out");
        std::sort(withTheFile.begin(), withTheFile.end());

        uint16_t handle = 0;
        ASSERT_EQ(DosCreate(c.ViaLink ? "LINK.OUT" : "REPORT.OUT", 0, handle), DosError::None);
        // Until the first write, report.out is as it was; a new name written in place is
        // there at once, empty.
        const std::optional<std::string> untilWritten = c.Before || c.Room ? c.Before : std::optional<std::string>("");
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
TEST_F(DosCommitTest, ARefusedCommitIsTheCloseErrorAndKeepsTheData) {
    MakeFile("report.out", "old");
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("REPORT.OUT", 0, handle), DosError::None);
    Write(handle, "new");
    std::filesystem::remove(Host("report.out"));
    MakeDir("report.out/inside");  // a directory has taken the name meanwhile
    EXPECT_EQ(DosClose(handle), DosError::AccessDenied);
    std::vector<std::string> names = HostNames("");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(0, 12), ".report.out.");
    EXPECT_EQ(Content(names[0]), "new");
    Boot();
    EXPECT_EQ(HostNames(""), names) << "a kept file is not removed at the end";
}

}  // namespace
