// The DOS state's drives: the current directory in its DOS form, counted from the root it
// was given, and D: standing for one too deep for DOS to hold.
#include <string>
#include <vector>

#include "DosTestFiles.h"

namespace {

TEST_F(DosFilesTest, CurrentDirectoryIsGivenInItsDosForm) {
    Root.MakeDir("Long Directory Name/inner");
    Boot("Long Directory Name/inner");
    PString<64> path;
    EXPECT_EQ(DosCurrentDrive(), 2);
    EXPECT_EQ(DosCurrentDirectory(0, path), DosError::None);
    EXPECT_EQ(path.View(), "LONG~BNX\\INNER");
    EXPECT_EQ(DosCurrentDirectory(3, path), DosError::None);
    EXPECT_EQ(path.View(), "LONG~BNX\\INNER");
    EXPECT_EQ(DosCurrentDirectory(1, path), DosError::InvalidDrive);
    EXPECT_EQ(DosCurrentDirectory(4, path), DosError::InvalidDrive);

    Boot();
    EXPECT_EQ(DosCurrentDirectory(0, path), DosError::None);
    EXPECT_EQ(path.View(), "");
}

// A folder's alias, in the current directory DOS gives and in the names that lead through
// it, comes from its own name too: siblings that share its first letters do not move it.
TEST_F(DosFilesTest, AFolderKeepsItsAliasWhateverSiblingsAppear) {
    Root.Write("new folder b/x.txt", "x");
    PString<64> path;
    for (const char* sibling : {"", "new folder a", "new folder 0"}) {
        if (*sibling != '\0') Root.MakeDir(sibling);
        Boot("new folder b");
        ASSERT_EQ(DosCurrentDirectory(0, path), DosError::None);
        EXPECT_EQ(path.View(), "NEWF~5BG") << sibling;
        EXPECT_EQ(ReadDos("C:\\NEWF~5BG\\X.TXT"), "x") << sibling;
    }
}

TEST_F(DosFilesTest, DeepCurrentDirectoryBecomesDriveD) {
    // Six directories of eight letters and one of 8.3 make 63 characters: still C:.
    const std::string six = "abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/";
    Root.Write(six + "abcde.xyz/file.txt", "at 63");
    Root.Write(six + "abcdef.xyz/file.txt", "at 64");
    Boot(six + "abcde.xyz");
    PString<64> path;
    EXPECT_EQ(DosCurrentDrive(), 2);
    EXPECT_EQ(DosCurrentDirectory(0, path), DosError::None);
    EXPECT_EQ(path.Length(), 63);

    // One character more, and D: stands for the current directory.
    Boot(six + "abcdef.xyz");
    EXPECT_EQ(DosCurrentDrive(), 3);
    EXPECT_EQ(DosCurrentDirectory(0, path), DosError::None);
    EXPECT_EQ(path.View(), "");
    EXPECT_EQ(DosCurrentDirectory(4, path), DosError::None);
    EXPECT_EQ(path.View(), "");
    EXPECT_EQ(DosCurrentDirectory(3, path), DosError::None);
    EXPECT_EQ(path.View(), "");
    for (const char* name :
         {"FILE.TXT", "D:\\FILE.TXT", "D:FILE.TXT", "D:\\..\\FILE.TXT", "\\FILE.TXT",
          "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEF.XYZ\\FILE.TXT",
          "/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdef.xyz/file.txt"}) {
        EXPECT_EQ(ReadDos(name), "at 64") << name;
    }
    // D:\ is a root: no "." or ".." entries, and no attributes of its own.
    EXPECT_EQ(Names("D:\\*.*"), std::vector<std::string>{"FILE.TXT"});
    uint8_t attr = 0;
    EXPECT_NE(DosGetAttributes("D:\\", attr), DosError::None);
}

// The host gives the root and the current directory as host paths: a root's trailing
// slashes say nothing, "." and ".." in the current directory are walked, and a current
// directory outside the root, which C: cannot reach, counts as the root.
TEST_F(DosFilesTest, TheCurrentDirectoryIsCountedFromTheRootAsTheHostGaveIt) {
    Root.MakeDir("outer/inner");
    Root.MakeDir("other");
    struct Case {
        std::string HostRoot;
        std::string HostCurrentDir;
        std::string Dos;
    };
    const std::vector<Case> cases = {
        {Root.Path() + "//", Root.Host("outer/inner"), "OUTER\\INNER"},
        {Root.Path(), Root.Host("outer/./inner/.."), "OUTER"},
        {Root.Path(), Root.Host("outer/../other"), "OTHER"},
        {Root.Host("outer"), Root.Host("other"), ""},
        {Root.Host("outer"), Root.Path(), ""},
        {"/", Root.Host("outer"), Root.DosPath().substr(3) + "\\OUTER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.HostRoot + " " + c.HostCurrentDir);
        FreshMachine({.HostRoot = c.HostRoot, .HostCurrentDir = c.HostCurrentDir});
        PString<64> path;
        ASSERT_EQ(DosCurrentDirectory(0, path), DosError::None);
        EXPECT_EQ(path.View(), c.Dos);
        EXPECT_EQ(DosCurrentDrive(), 2);
    }
}

}  // namespace
