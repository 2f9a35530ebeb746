/*
 * Checks how a typed name becomes a full upper-case DOS path. Names are resolved against the
 * current drive and directory, which come from the host directory given to FreshMachine, so each
 * test starts a machine of its own. Most of the names do not exist on the disk: the expansion
 * works on the text and does not need the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScratchDir.h"
#include "TestMachine.h"
#include "dos/PathExpand.h"

namespace {

TEST(ExpandPath, ResolvesAgainstTheCurrentDriveAndDirectory) {
    ScratchDir root;
    root.MakeDir("DOCS/SUB");
    FreshMachine({.HostRoot = root.Path(), .HostCurrentDir = root.Host("DOCS/SUB")});
    struct Case {
        const char* Name;
        const char* Full;
    };
    const Case cases[] = {
        {"notes.txt", "C:\\DOCS\\SUB\\NOTES.TXT"},
        {"", "C:\\DOCS\\SUB"},
        {"c:", "C:\\DOCS\\SUB"},  // a drive alone: its current directory
        {"\\", "C:\\"},
        {"c:\\", "C:\\"},
        {"\\x.txt", "C:\\X.TXT"},
        {"..", "C:\\DOCS"},
        {"..\\..\\..\\..\\x", "C:\\X"},  // never above the root
        {"c:/a/./b/../c", "C:\\A\\C"},   // "/" is "\"
        {"a\\\\b", "C:\\DOCS\\SUB\\A\\B"},
        {"inner\\", "C:\\DOCS\\SUB\\INNER\\"},  // a trailing backslash stays
        {"inner\\..\\", "C:\\DOCS\\SUB\\"},
        {"*.txt", "C:\\DOCS\\SUB\\*.TXT"},
        {"c:\\docs\\.", "C:\\DOCS"},
        {"a\xe9z", "C:\\DOCS\\SUB\\A\xe9Z"},  // only a..z change case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(std::string(ExpandPath(c.Name).View()), c.Full);
    }
    EXPECT_EQ(std::string(CurrentDirectoryPath().View()), "C:\\DOCS\\SUB");
}

TEST(ExpandPath, KeepsTheWholeExpansion) {
    ScratchDir root;
    FreshMachine({.HostRoot = root.Path()});
    // The ".." cancels the 40 letters before it, so a name of 145 characters shrinks to 103. The
    // 100 letters that remain are not cut to a DOS name's eight.
    const std::string longName = "\\" + std::string(40, 'a') + "\\..\\" + std::string(100, 'b');
    const LongStr full = ExpandPath(longName);
    EXPECT_EQ(std::string(full.View()), "C:\\" + std::string(100, 'B'));
    EXPECT_EQ(std::string(CurrentDirectoryPath().View()), "C:\\");
}

TEST(ExpandPath, AHostPathStartsAtDriveCAlsoWhileDStandsForADeepDirectory) {
    ScratchDir root;
    std::string deep = "DIRECTRY";
    for (int level = 1; level < 8; ++level) deep += "/DIRECTRY";  // 72 DOS characters
    root.MakeDir(deep);
    FreshMachine({.HostRoot = root.Path(), .HostCurrentDir = root.Host(deep)});
    // D: is now the current drive and its root is the deep directory, so a bare name lands
    // directly under D:\.
    EXPECT_EQ(std::string(ExpandPath("notes.txt").View()), "D:\\NOTES.TXT");
    // A leading "/" marks a host path, which is counted from C:, while the leading backslash in
    // the next check means the root of the current drive, D:.
    EXPECT_EQ(std::string(ExpandPath("/tmp/b.out").View()), "C:\\TMP\\B.OUT");
    EXPECT_EQ(std::string(ExpandPath("\\x").View()), "D:\\X");
}

}  // namespace
