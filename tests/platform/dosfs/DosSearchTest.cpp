// Find-first and find-next over host directories.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "LocalTime.h"
#include "platform/dosfs/DosNames.h"

namespace {

// One listed entry cut down to the two fields the attribute test compares, so times and sizes
// cannot upset it.
struct Found {
    std::string Name;
    uint8_t Attr;
    bool operator==(const Found&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The cast matters: a
// uint8_t streams as a character, so an attribute of 32 would show as a blank.
void PrintTo(const Found& found, std::ostream* out) { *out << found.Name << "/" << int(found.Attr); }

// Stamps access and modification time alike, and a link itself rather than its target. A failed
// ASSERT returns from this helper only, so the calling test records the failure but runs on. Call
// it after the file is written, as a write would renew the time.
void SetModified(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

class DosSearchTest : public DosFilesTest {
protected:
    // Keeps the order in which the search delivered the records, so comparing the result checks
    // the order of the listing as well as its content.
    std::vector<Found> Entries(const std::string& pattern, uint8_t attr) const {
        std::vector<Found> found;
        for (const DosSearchRec& record : List(pattern, attr)) found.push_back({record.Name, record.Attr});
        return found;
    }
};

TEST_F(DosSearchTest, SearchAttributeChoosesTheKindsListed) {
    Root.Write("dir/plain.txt", "p");
    Root.Write("dir/locked.txt", "l");
    ASSERT_EQ(::chmod(Root.Host("dir/locked.txt").c_str(), 0444), 0);
    Root.Write("dir/.hidden", "h");
    Root.MakeDir("dir/sub");
    // A pipe is neither file nor directory, which makes it the System entry below.
    ASSERT_EQ(::mkfifo(Root.Host("dir/pipe").c_str(), 0666), 0);
    // The link is expected as a plain Archive entry: it takes the attributes of the file it leads
    // to.
    ASSERT_EQ(::symlink("plain.txt", Root.Host("dir/same.txt").c_str()), 0);

    // A compile-time constant, because archive | DosAttr::Hidden is an int, and braces accept an
    // int for the uint8_t field only when its constant value fits.
    constexpr uint8_t archive = DosAttr::Archive;
    const Found dot{".", DosAttr::Directory};
    const Found dotDot{"..", DosAttr::Directory};
    const Found hidden{"HIDD~CQT", archive | DosAttr::Hidden};
    const Found locked{"LOCKED.TXT", archive | DosAttr::ReadOnly};
    const Found pipe{"PIPE", DosAttr::System};
    const Found plain{"PLAIN.TXT", archive};
    const Found same{"SAME.TXT", archive};
    const Found sub{"SUB", DosAttr::Directory};
    struct Case {
        uint8_t Attr;
        std::vector<Found> Expected;
    };
    // Hidden, System and Directory each add their own kind to the ordinary files. ReadOnly and
    // Archive filter nothing: LOCKED.TXT is listed even for 0. The last mask, 63, sets the low six
    // bits and so asks for all kinds at once.
    const Case cases[] = {
        {0, {locked, plain, same}},
        {DosAttr::ReadOnly | DosAttr::Archive, {locked, plain, same}},
        {DosAttr::Hidden, {hidden, locked, plain, same}},
        {DosAttr::System, {locked, pipe, plain, same}},
        {DosAttr::Directory, {dot, dotDot, locked, plain, same, sub}},
        {63, {dot, dotDot, hidden, locked, pipe, plain, same, sub}},
    };
    for (const Case& c : cases) EXPECT_EQ(Entries("C:\\DIR\\*.*", c.Attr), c.Expected) << int(c.Attr);

    // There is no volume label to find.
    DosError error = DosError::None;
    // Asking for the label alone leaves out the ordinary files too, though a mask of 0 lists them.
    EXPECT_TRUE(List("C:\\DIR\\*.*", DosAttr::VolumeLabel, &error).empty());
    EXPECT_EQ(error, DosError::FileNotFound);
    // The root has no "." or "..".
    EXPECT_EQ(Entries("C:\\*.*", 63), (std::vector<Found>{{"DIR", DosAttr::Directory}}));
}

TEST_F(DosSearchTest, PatternsAndErrorCodes) {
    for (const char* name : {"notes.txt", "test.txt", "text.doc", "readme", "abc.tat", "a.b"})
        Root.Write(name);
    Root.Write("notes.txt.bak");  // too many dots: an alias
    struct Case {
        const char* Pattern;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"*.*", {"A.B", "ABC.TAT", "NOTES.TXT", "NOTE~QU5.BAK", "README", "TEST.TXT", "TEXT.DOC"}},
        {"*", {"README"}},
        {"*.TXT", {"NOTES.TXT", "TEST.TXT"}},
        {"???T.???", {"TEST.TXT", "TEXT.DOC"}},
        {"A*.T?T", {"ABC.TAT"}},
        {"c:\\n*.*", {"NOTES.TXT", "NOTE~QU5.BAK"}},
        {"NOTES.TXT", {"NOTES.TXT"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(c.Pattern), c.Expected) << c.Pattern;

    struct ErrorCase {
        const char* Pattern;
        DosError Error;
    };
    // An existing directory without a match is FileNotFound; a directory part that is missing or
    // is a file is PathNotFound.
    const ErrorCase errors[] = {
        {"*.XYZ", DosError::FileNotFound},
        {"C:\\", DosError::FileNotFound},
        {"C:\\MISSING\\*.*", DosError::PathNotFound},
        {"C:\\NOTES.TXT\\*.*", DosError::PathNotFound},
        {"A:\\*.*", DosError::InvalidDrive},
    };
    for (const ErrorCase& c : errors) {
        SCOPED_TRACE(c.Pattern);
        DosError error = DosError::None;
        EXPECT_TRUE(List(c.Pattern, 63, &error).empty());
        EXPECT_EQ(error, c.Error);
    }
    // Find-next after the last entry, and with no search at all.
    EXPECT_EQ(Names("README").size(), 1U);
    // Continues the search left by the listing just above, so no other search may come between.
    EXPECT_EQ(DosFindNext(), DosError::NoMoreFiles);
    Boot();
    EXPECT_EQ(DosFindNext(), DosError::NoMoreFiles);
}

TEST_F(DosSearchTest, EveryNameListedOpensByThatName) {
    // Names that compete for one short form: two pairs of case twins, one of which already looks
    // like an alias. NOTES~1.TXT is a valid short name, and notes~1.txt upper-cases to the same.
    for (const char* name : {"My Notes.txt", "MY NOTES.TXT", "x y", "caf\xC3\xA9.txt", "a.b.c.d",
                             "NOTES~1.TXT", "notes~1.txt", "\x01start"}) {
        // Each file holds its own name, so none is empty and the size listed can be checked
        // against what is read back.
        Root.Write(name, name);
    }
    const std::vector<DosSearchRec> records = List("*.*");
    ASSERT_EQ(records.size(), 8U);
    std::set<std::string> seen;
    for (const DosSearchRec& record : records) {
        EXPECT_TRUE(IsShortName(record.Name)) << record.Name;
        EXPECT_TRUE(seen.insert(record.Name).second) << record.Name;
        EXPECT_FALSE(ReadDos(record.Name).empty()) << record.Name;
        EXPECT_EQ(ReadDos(record.Name).size(), record.Size) << record.Name;
    }
}

TEST_F(DosSearchTest, DatesAreClampedAndSizesCapped) {
    Root.Write("old.txt", "12345");
    Root.Write("mid.txt");
    Root.Write("future.txt");
    SetModified(Root.Host("old.txt"), 0);
    SetModified(Root.Host("future.txt"), static_cast<std::time_t>(7'000'000'000LL));
    // DOS keeps seconds in steps of two, so the even 30 comes back unchanged.
    SetModified(Root.Host("mid.txt"), LocalSeconds(LocalTime(1999, 12, 31, 23, 58, 30)));
    // Sparse files: nothing is written, only the length is set.
    for (const auto& [name, size] : {std::pair<const char*, off_t>{"big", 3LL << 30},
                                     std::pair<const char*, off_t>{"edge", 0x7FFFFFFF}}) {
        // The sizes lie on either side of the cap: 3LL << 30 is 3,221,225,472, above 0x7FFFFFFF
        // (2,147,483,647), and "edge" is exactly that. The LL is needed because 3 << 30 does not
        // fit a 32-bit int.
        const int fd = ::open(Root.Host(name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    Root.MakeDir("dir");

    struct Expected {
        uint16_t Date;
        uint16_t Time;
        uint32_t Size;
    };
    const std::vector<std::pair<std::string, Expected>> cases = {
        {"OLD.TXT", {PackDosDate(1980, 1, 1), PackDosTime(0, 0, 0), 5}},
        {"FUTURE.TXT", {PackDosDate(2107, 12, 31), PackDosTime(23, 59, 58), 0}},
        {"MID.TXT", {PackDosDate(1999, 12, 31), PackDosTime(23, 58, 30), 0}},
    };
    for (const auto& [name, expected] : cases) {
        const std::vector<DosSearchRec> found = List(name);
        ASSERT_EQ(found.size(), 1U) << name;
        EXPECT_EQ(found[0].Date, expected.Date) << name;
        EXPECT_EQ(found[0].Time, expected.Time) << name;
        EXPECT_EQ(found[0].Size, expected.Size) << name;
    }
    // at() throws on an empty listing, where [0] would be undefined behaviour.
    EXPECT_EQ(List("BIG").at(0).Size, 0x7FFFFFFFU);
    EXPECT_EQ(List("EDGE").at(0).Size, 0x7FFFFFFFU);
    // A directory reports 0 whatever length the host gives it.
    EXPECT_EQ(List("DIR").at(0).Size, 0U);
}

TEST_F(DosSearchTest, LinkLoopsAndUnreadableDirectoriesNeverHang) {
    ASSERT_EQ(::symlink("loop", Root.Host("loop").c_str()), 0);
    ASSERT_EQ(::symlink("up", Root.Host("up").c_str()), 0);
    Root.MakeDir("ring");
    // The target is read relative to the link's own folder, so ring/back leads to the root of the
    // drive.
    ASSERT_EQ(::symlink("..", Root.Host("ring/back").c_str()), 0);
    Root.Write("file.txt", "f");
    // A loop is not listed, and searching inside it finds no path.
    EXPECT_EQ(Names("*.*"), (std::vector<std::string>{"FILE.TXT", "RING"}));
    DosError error = DosError::None;
    List("C:\\LOOP\\*.*", 63, &error);
    EXPECT_EQ(error, DosError::PathNotFound);
    // A link back up is a directory like any other; nothing walks into it by itself.
    EXPECT_EQ(Names("C:\\RING\\BACK\\RING\\BACK\\*.TXT"), std::vector<std::string>{"FILE.TXT"});

    // A directory this user may not read gives an error at once. Root reads every
    // directory, so the search runs as another user in a child process.
    Root.Write("closed/inside.txt", "x");
    // Mode 0311 lets everyone enter but nobody list, the owner included, so the check also holds
    // when the tests do not run as root.
    ASSERT_EQ(::chmod(Root.Host("closed").c_str(), 0311), 0);
    // The other user must be able to pass through the scratch directory to reach the one under
    // test.
    ASSERT_EQ(::chmod(Root.Path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused. 99 marks
        // a failed switch.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        DosSearchRec record{};
        // Find-first delivers its result through this address, so it is set before the search. The
        // child then leaves by _exit, which skips destructors and exit handlers that belong to the
        // parent.
        DosSetDta(&record);
        ::_exit(static_cast<int>(DosFindFirst("C:\\CLOSED\\*.*", 63)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(Root.Host("closed").c_str(), 0755);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(DosError::AccessDenied));
}

TEST_F(DosSearchTest, FilesThisUserMayNotWriteAreReadOnly) {
    // Write permission for the owner only: read-only to anyone else.
    Root.Write("theirs.txt", "x");
    ASSERT_EQ(::chmod(Root.Host("theirs.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(Root.Path().c_str(), 0755), 0);
    // Only root can switch to another user; anyone else would own the file and could write it.
    if (::geteuid() != 0) GTEST_SKIP() << "needs another user to own the file";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        DosSearchRec record{};
        DosSetDta(&record);
        // The exit status carries the outcome: 99 for a failed switch, 98 for a file not found, 97
        // for an open for writing that was not refused, otherwise the attribute byte. Archive with
        // ReadOnly is 33, clear of all three.
        if (DosFindFirst("THEIRS.TXT", 0) != DosError::None) ::_exit(98);
        uint16_t handle = 0;
        const bool refused = DosOpen("THEIRS.TXT", 2, handle) == DosError::AccessDenied;
        ::_exit(refused ? record.Attr : 97);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), DosAttr::Archive | DosAttr::ReadOnly);
}

TEST_F(DosSearchTest, AHundredThousandEntriesListOnceEach) {
    // Half of them long names of one shape, whose aliases share one base.
    constexpr int count = 100'000;
    char name[64];
    for (int i = 0; i < count; ++i) {
        // Even numbers give names such as f0000000.txt, exactly eight characters and three, which
        // need no alias.
        if (i % 2 == 0) {
            std::snprintf(name, sizeof name, "f%07d.txt", i);
        } else {
            std::snprintf(name, sizeof name, "a long file name %06d.txt", i);
        }
        const int fd = ::open(Root.Host(name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // A set drops repeats, so two files sharing an alias, or one left out, would bring the count
    // below 100,000.
    std::set<std::string> names;
    for (const DosSearchRec& record : List("*.*")) {
        ASSERT_TRUE(IsShortName(record.Name)) << record.Name;
        names.insert(record.Name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(names.count("F0000000.TXT"), 1U);
    // The first long name in byte order has its own first choice; 50,000 of them cannot all
    // fit in the 36^3 aliases of a three-character tail, and the rest take wider ones.
    EXPECT_EQ(names.count("ALON~WBU.TXT"), 1U);
    // A four-character tail leaves room for three letters, so "ALO~" at the start marks the wider
    // aliases; the three-character ones begin "ALON~".
    const auto wider = std::count_if(names.begin(), names.end(),
                                     [](const std::string& n) { return n.rfind("ALO~", 0) == 0; });
    // 36^3 is 46,656, so at least 50,000 - 46,656 = 3,344 names must have moved on.
    EXPECT_GE(wider, count / 2 - 36 * 36 * 36);
}
