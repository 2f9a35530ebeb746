// The host side of the DOS file services: a host path joined, the attribute byte DOS gives
// a host entry, and the DOS code of a host failure.
#include "platform/dosfs/DosHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "ScratchDir.h"

namespace {

TEST(DosHost, JoinHostPathPutsOneSlashBetween) {
    EXPECT_EQ(JoinHostPath("/", "a"), "/a");
    EXPECT_EQ(JoinHostPath("/x", "a"), "/x/a");
    EXPECT_EQ(JoinHostPath("/x/", "a"), "/x/a");
    EXPECT_EQ(JoinHostPath("", "a"), "/a");
}

// The attribute byte of each kind of entry: a directory, a regular file (read-only where
// writing is refused), anything else as a system file, and a dot-file hidden.
TEST(DosHost, EachKindOfEntryHasItsAttributes) {
    struct Case {
        mode_t Mode;
        bool DotName;
        bool WriteRefused;
        uint8_t Attr;
    };
    const Case cases[] = {
        {S_IFDIR | 0755, false, false, DosAttr::Directory},
        {S_IFDIR | 0555, true, true, DosAttr::Directory | DosAttr::Hidden},  // read-only is a file's only
        {S_IFREG | 0644, false, false, DosAttr::Archive},
        {S_IFREG | 0444, false, true, DosAttr::Archive | DosAttr::ReadOnly},
        {S_IFREG | 0644, true, false, DosAttr::Archive | DosAttr::Hidden},
        {S_IFIFO | 0644, false, false, DosAttr::System},
        {S_IFCHR | 0666, false, true, DosAttr::System},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.Mode << (c.DotName ? " dot" : "")
                                        << (c.WriteRefused ? " refused" : ""));
        struct stat info {};
        info.st_mode = c.Mode;
        EXPECT_EQ(DosAttributesOf(info, c.DotName, c.WriteRefused), c.Attr);
    }
}

// A file with no write bit at all is read-only for everyone, root too, as the DOS
// attribute would refuse it; one with any write bit is so only for a user the host
// refuses. An entry that cannot be examined has no attributes.
TEST(DosHost, AttributesOfEntriesInAFolder) {
    ScratchDir dir;
    dir.Write("locked.txt", "x");
    dir.Write("open.txt", "x");
    dir.Write(".hidden", "x");
    ASSERT_EQ(::chmod(dir.Host("locked.txt").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.Host("open.txt").c_str(), 0200), 0);
    ASSERT_EQ(::symlink("gone", dir.Host("dangling").c_str()), 0);
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    struct Case {
        const char* Name;
        bool Examined;
        uint8_t Attr;
    };
    for (const Case& c :
         {Case{"locked.txt", true, DosAttr::Archive | DosAttr::ReadOnly},
          Case{"open.txt", true, DosAttr::Archive}, Case{".hidden", true, DosAttr::Archive | DosAttr::Hidden},
          Case{"dangling", false, 0}}) {
        SCOPED_TRACE(c.Name);
        uint8_t attr = 0xFF;
        struct stat info {};
        EXPECT_EQ(DosAttributesAt(folder, c.Name, attr, info), c.Examined);
        if (c.Examined) {
            EXPECT_EQ(attr, c.Attr);
        }
    }
    ::close(folder);
}

// A missing name is "File not found" at the name itself and "Path not found" on the way;
// whatever the host refuses that DOS has no word for is "Access denied".
TEST(DosHost, HostFailuresHaveTheirDosCodes) {
    struct Case {
        int Error;
        DosError AtTheName;
        DosError OnTheWay;
    };
    const Case cases[] = {
        {ENOENT, DosError::FileNotFound, DosError::PathNotFound},
        {ELOOP, DosError::FileNotFound, DosError::PathNotFound},
        {ENAMETOOLONG, DosError::FileNotFound, DosError::PathNotFound},
        {ENOTDIR, DosError::PathNotFound, DosError::PathNotFound},
        {EMFILE, DosError::TooManyOpenFiles, DosError::TooManyOpenFiles},
        {ENFILE, DosError::TooManyOpenFiles, DosError::TooManyOpenFiles},
        {EACCES, DosError::AccessDenied, DosError::AccessDenied},
        {EISDIR, DosError::AccessDenied, DosError::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error);
        EXPECT_EQ(DosErrorOfErrno(c.Error, false), c.AtTheName);
        EXPECT_EQ(DosErrorOfErrno(c.Error, true), c.OnTheWay);
    }
    for (const int error : {ENOSPC, EFBIG, EDQUOT}) EXPECT_TRUE(DiskFull(error)) << error;
    for (const int error : {EIO, EACCES, EROFS}) EXPECT_FALSE(DiskFull(error)) << error;
}

}  // namespace
