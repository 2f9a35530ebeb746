// Drives, paths and names: how the DOS calls see a host directory tree.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/dosfs/DosNames.h"
#include "platform/services/CommandLine.h"

namespace {

struct NameCase {
    std::string Host;
    std::string Dos;
};

// In byte order of the host names, which is the order of the listing.
const std::vector<NameCase> NameCases = {
    {"CASE.TXT", "CASE.TXT"},          // the first of two case twins keeps its name
    {"Case.txt", "CASE~58U.TXT"},      // the second gets an alias
    {"My Notes.txt", "MYNO~V4V.TXT"},  // case twins that both need one differ too
    {"README", "README"},
    {"a.b.c", "AB~OCQ.C"},                        // several dots
    {"caf\xC3\xA9", "CAF\x82"},                   // a letter code page 437 has: its code
    {"caf\xC3\xA9 \xE2\x82\xAC", "CAF\x82~6AP"},  // a sign it lacks: an alias
    {"my long file name.doc", "MYLO~1HG.DOC"},    // the same first letters: the hash differs
    {"my long file name.text", "MYLO~UML.TEX"},
    {"my long file other.text", "MYLO~AEV.TEX"},
    {"my notes.txt", "MYNO~O6Y.TXT"},
    {"notes.txt", "NOTES.TXT"},          // lower case that upper-cases to 8.3
    {"tab\tname", "TAB_~I2Z"},           // a control character
    {"with space.txt", "WITH~IK7.TXT"},  // a blank
};

std::string Lower(std::string s) {
    for (char& c : s) c = LowerAscii(c);
    return s;
}

}  // namespace

// Drive C: holding one file for each of NameCases, each holding "content of" its host name.
class DosNamesInDirectory : public DosFilesTest {
protected:
    void SetUp() override {
        for (const NameCase& c : NameCases) Root.Write(c.Host, "content of " + c.Host);
        Boot();
    }
};

TEST_F(DosNamesInDirectory, ListsShortNamesAndStableAliases) {
    std::vector<std::string> expected;
    for (const NameCase& c : NameCases) expected.push_back(c.Dos);
    EXPECT_EQ(Names("*.*"), expected);
    // A second look, and a fresh machine, give the same names.
    EXPECT_EQ(Names("*.*"), expected);
    Boot();
    EXPECT_EQ(Names("C:\\*.*"), expected);
}

TEST_F(DosNamesInDirectory, OpensByShortNameAliasOrWholeHostName) {
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(c.Host);
        const std::string content = "content of " + c.Host;
        EXPECT_EQ(ReadDos(c.Dos), content) << c.Dos;
        EXPECT_EQ(ReadDos("C:\\" + Lower(c.Dos)), content) << c.Dos;
        EXPECT_EQ(ReadDos(c.Host), content);
    }
    // A whole host name in another case, where no short name stands in its way.
    EXPECT_EQ(ReadDos("MY LONG FILE NAME.TEXT"), "content of my long file name.text");
    EXPECT_EQ(ReadDos("Notes.Txt"), "content of notes.txt");
    // DOS takes a trailing dot as "no extension".
    EXPECT_EQ(ReadDos("README."), "content of README");
}

TEST_F(DosFilesTest, PathsResolveFromTheRightDirectory) {
    Root.Write("Long Directory Name/inner/file.txt", "deep");
    Root.Write("top.txt", "top");
    Boot("Long Directory Name/inner");
    const std::vector<std::string> names = {
        "C:\\LONG~BNX\\INNER\\FILE.TXT",
        "c:/long~bnx/inner/file.txt",
        "\\LONG~BNX\\.\\INNER\\..\\INNER\\FILE.TXT",
        "C:\\..\\..\\LONG~BNX\\INNER\\FILE.TXT",  // never above the root
        "/Long Directory Name/inner/file.txt",    // a host path, from the root
        "FILE.TXT",                               // relative to the current directory
        "C:FILE.TXT",
        ".\\FILE.TXT",
        "..\\INNER\\FILE.TXT",
    };
    for (const std::string& name : names) EXPECT_EQ(ReadDos(name), "deep") << name;
    EXPECT_EQ(ReadDos("..\\..\\TOP.TXT"), "top");
    EXPECT_EQ(ReadDos("..\\..\\..\\..\\TOP.TXT"), "top");
}

TEST_F(DosFilesTest, MissingPathsAndBadDrivesGiveTheirCodes) {
    Root.Write("notes.txt", "x");
    Root.MakeDir("sub");
    ASSERT_EQ(::symlink("loop", Root.Host("loop").c_str()), 0);
    struct Case {
        const char* Name;
        DosError Error;
    };
    const Case cases[] = {
        {"C:\\MISSING.TXT", DosError::FileNotFound},
        {"C:\\SUB\\MISSING.TXT", DosError::FileNotFound},
        {"C:\\NODIR\\NOTES.TXT", DosError::PathNotFound},
        {"C:\\NOTES.TXT\\X", DosError::PathNotFound},  // a file is no directory
        {"C:\\LOOP\\X", DosError::PathNotFound},       // nor is a link loop
        {"LOOP", DosError::FileNotFound},
        {"A:\\NOTES.TXT", DosError::InvalidDrive},
        {"D:\\NOTES.TXT", DosError::InvalidDrive},  // no D: while C: is current
        {"", DosError::FileNotFound},
        {"C:\\SUB\\*.*", DosError::FileNotFound},  // a pattern names no one entry
        {"C:\\NOTES.TX?", DosError::FileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        uint16_t handle = 0;
        EXPECT_EQ(DosOpen(c.Name, 0, handle), c.Error);
        uint8_t attr = 0;
        EXPECT_EQ(DosGetAttributes(c.Name, attr), c.Error);
    }
}

// A directory the lookup cannot read gives the host's reason, not "File not found".
TEST_F(DosFilesTest, UnreadableDirectoriesOnTheWayKeepTheirCodes) {
    Root.MakeDir("sub");
    Root.MakeDir("locked");
    ::chmod(Root.Host("locked").c_str(), 0311);  // may be entered, not listed
    struct Case {
        const char* Name;
        DosError Error;
        bool Starved;  // no descriptor free while the lookup runs
    };
    std::vector<Case> cases = {
        {"C:\\SUB\\MISSING.TXT", DosError::TooManyOpenFiles, true},
        {"C:\\SUB\\INNER\\X.TXT", DosError::TooManyOpenFiles, true},
    };
    // Root reads every directory whatever its mode.
    if (::geteuid() != 0) cases.push_back({"C:\\LOCKED\\MISSING.TXT", DosError::AccessDenied, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> taken;
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        if (c.Starved) {
            rlimit low = saved;
            low.rlim_cur = 64;
            ::setrlimit(RLIMIT_NOFILE, &low);
            for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) taken.push_back(fd);
        }
        uint16_t handle = 0;
        const DosError opened = DosOpen(c.Name, 0, handle);
        uint8_t attr = 0;
        const DosError queried = DosGetAttributes(c.Name, attr);
        for (int fd : taken) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        EXPECT_EQ(opened, c.Error);
        EXPECT_EQ(queried, c.Error);
    }
    ::chmod(Root.Host("locked").c_str(), 0755);
}

// A command-line name is a host path, and names the file the host would open: a ".." goes
// back up the way the host went down, through a link to where the link leads, and out of
// the directory D: stands for. A name the host cannot walk is refused with DOS's code.
TEST_F(DosFilesTest, CommandLineNamesAreTheFilesTheirHostPathsName) {
    // Eight levels of D1234567: 71 DOS characters, so D: stands for the current directory.
    std::string deep;
    for (int i = 0; i < 8; ++i) deep += "d1234567/";
    std::string parentDos = "C:";
    for (int i = 0; i < 7; ++i) parentDos += "\\D1234567";
    Root.Write("top.txt", "at the root");
    Root.Write(deep + "../up.txt", "one up");
    Root.Write(deep + "up.txt", "here");
    Root.Write(deep + "x.txt", "here");
    Root.Write(deep + "real/x.txt", "beside the link's target");
    Root.MakeDir(deep + "real/inner");
    ASSERT_EQ(::symlink("real/inner", Root.Host(deep + "lnk").c_str()), 0);
    struct Case {
        const char* Param;
        std::string DosName;  // empty: the same as Param
        std::string Content;  // empty: does not open
        DosError Error;
    };
    const std::vector<Case> cases = {
        {"../up.txt", parentDos + "\\UP.TXT", "one up", DosError::None},
        {"../new.res", parentDos + "\\new.res", "", DosError::FileNotFound},
        {"lnk/../x.txt", "D:\\REAL\\X.TXT", "beside the link's target", DosError::None},
        {"real/inner/../../up.txt", "D:\\UP.TXT", "here", DosError::None},
        {"/../top.txt", "C:\\TOP.TXT", "at the root", DosError::None},  // the root is its own parent
        {"nodir/../x.txt", "D:\\nodir\\x.txt", "", DosError::PathNotFound},
        {"x.txt/../x.txt", "D:\\x.txt\\x.txt", "", DosError::PathNotFound},
        // No "..", or a DOS name: DOS's own rules, which keep ".." inside D:.
        {"up.txt", "", "here", DosError::None},
        {"..\\up.txt", "", "here", DosError::None},
        {"D:../up.txt", "", "here", DosError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Param);
        FreshMachine({.Params = {c.Param}, .HostRoot = Root.Path(), .HostCurrentDir = Root.Host(deep)});
        const std::string name(ParamStr(1));
        EXPECT_EQ(name, c.DosName.empty() ? std::string(c.Param) : c.DosName);
        uint16_t handle = 0;
        EXPECT_EQ(DosOpen(name, 0, handle), c.Error);
        if (c.Error == DosError::None) DosClose(handle);
        EXPECT_EQ(ReadDos(name), c.Content);
    }
}

TEST_F(DosFilesTest, AttributesOfDirectoriesAndFiles) {
    Root.Write("sub/notes.txt", "x");
    Root.Write(".profile");
    uint8_t attr = 0;
    EXPECT_EQ(DosGetAttributes("C:\\SUB", attr), DosError::None);
    EXPECT_EQ(attr, DosAttr::Directory);
    EXPECT_EQ(DosGetAttributes("C:\\SUB\\", attr), DosError::None);
    EXPECT_EQ(attr, DosAttr::Directory);
    EXPECT_EQ(DosGetAttributes("C:\\SUB\\NOTES.TXT", attr), DosError::None);
    EXPECT_EQ(attr, DosAttr::Archive);
    EXPECT_EQ(DosGetAttributes("C:\\PROF~ZRH", attr), DosError::None);
    EXPECT_EQ(attr, DosAttr::Archive | DosAttr::Hidden);
    // A root has no directory entry, so DOS gives no attributes for it.
    EXPECT_NE(DosGetAttributes("C:\\", attr), DosError::None);
}
