#include "platform/dosfs/DosNames.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "LocalTime.h"

TEST(DosNames, ShortNamesAreEightDotThreeOfCharactersDosTakes) {
    struct Case {
        const char* Name;
        bool Short;
    };
    const Case cases[] = {
        {"NOTES.TXT", true},
        {"README", true},
        {"A", true},
        {"ABCDEFGH.XYZ", true},
        {"NOTES~1.TXT", true},
        {"$$$.{}", true},
        {"ABCDEFGHI", false},
        {"A.TEXT", false},
        {"MY NOTES.TXT", false},
        {"A.B.C", false},
        {"NOTES.", false},
        {".PROFILE", false},
        {"", false},
        {"A+B", false},
        {"A\x01", false},
        {"\xC4"
         "A",
         false},
        {"notes.txt", false},
        {"A[1]", false},
        // Code page 437's letters from 128 up are name characters, its lines and signs not.
        {"CAF\x82.TXT", true},
        {"\xE1\xEA", true},
        {"A\x9C", false},
        {"A\xFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsShortName(c.Name), c.Short) << c.Name;
}

// The aliases are pinned: a script or a habit that used one must find the same file with
// the next build of the program as with this one.
TEST(DosNames, AnAliasIsTheFirstLettersAHashOfTheWholeNameAndTheLastExtension) {
    struct Case {
        const char* Host;
        const char* Alias;
    };
    const Case cases[] = {
        {"my notes.txt", "MYNO~O6Y.TXT"},
        {"verylongfilename.markdown", "VERY~IJW.MAR"},
        {"archive.tar.gz", "ARCH~YJX.GZ"},
        {".bashrc", "BASH~EDX"},
        {"a+b=c.txt", "A_B_~CUX.TXT"},
        {"caf\xC3\xA9.txt", "CAF\x82~MFZ.TXT"},   // a letter code page 437 has stays
        {"\xC3\xAF\xE2\x80\x94x", "\x8B_X~OYQ"},  // one "_" for a character it lacks
        {"caf\xFF.txt", "CAF_~F7V.TXT"},          // and one for a byte that is no UTF-8
        {"tab\there", "TAB_~SPG"},
        {"...", "_~XZI"},
        // Case twins hash apart.
        {"Notes.TXT", "NOTE~HPN.TXT"},
        {"notes.TXT", "NOTE~7K7.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(AliasOf(c.Host, 0).View(), c.Alias) << c.Host;
}

// Names that share their first letters by the hundred thousand must all find an alias: the
// tail grows by a character every eight choices, and at seven it walks on a value at a
// time, so that the choices of one name go on to aliases it has not asked for yet.
TEST(DosNames, LaterChoicesWidenTheTailUntilTheyWalkOn) {
    constexpr uint32_t choices = 100;
    std::set<std::string> seen;
    for (uint32_t choice = 0; choice < choices; ++choice) {
        const std::string alias(AliasOf("longfilenameB.txt", choice).View());
        EXPECT_TRUE(IsShortName(alias)) << alias;
        EXPECT_TRUE(seen.insert(alias).second) << alias;
        const std::size_t tail = std::min<std::size_t>(3 + choice / 8, 7);
        EXPECT_EQ(alias.find('~'), 7 - tail) << alias;
        EXPECT_EQ(std::string("LONG").substr(0, 7 - tail), alias.substr(0, 7 - tail)) << alias;
        EXPECT_EQ(alias.substr(alias.size() - 4), ".TXT") << alias;
    }
}

TEST(DosNames, PatternsMatchFieldByField) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "NOTES.TXT", true},
        {"*", "README", true},
        {"*", "NOTES.TXT", false},
        {"????.???", "TEST.C", true},
        {"???T.???", "TEST.TXT", true},
        {"???T.???", "TEXT.TXT", true},
        {"???T.???", "TESTS.TXT", false},
        {"*.TXT", "NOTES.TXT", true},
        {"*.TXT", "NOTES.TX", false},
        {"*.txt", "NOTES.TXT", true},
        {"A*.T?T", "ABC.TXT", true},
        {"A*.T?T", "ABC.TEXT", false},
        {"A*.T?T", "BAC.TXT", false},
        {"A*B.TXT", "AXYZ.TXT", true},
        {"NOTES.TXT", "NOTES.TXT", true},
        {"NOTES", "NOTES.TXT", false},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*.TXT", "..", false},
        {"??.", "AB", true},
        {"A.B.C", "A.B", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FcbMatches(FcbPattern(c.Pattern), FcbForm(c.Name)), c.Matches)
            << c.Pattern << " against " << c.Name;
    }
}

TEST(DosNames, StampsAreLocalTimeClampedToTheDosRange) {
    const DosStamp mid = DosStampOf(LocalSeconds(LocalTime(2001, 2, 3, 4, 5, 7)));
    EXPECT_EQ(mid.Date, PackDosDate(2001, 2, 3));
    EXPECT_EQ(mid.Time, PackDosTime(4, 5, 6));

    const DosStamp early = DosStampOf(0);
    EXPECT_EQ(early.Date, PackDosDate(1980, 1, 1));
    EXPECT_EQ(early.Time, 0);
    const DosStamp late = DosStampOf(static_cast<std::time_t>(7'000'000'000LL));  // in 2191
    EXPECT_EQ(late.Date, PackDosDate(2107, 12, 31));
    EXPECT_EQ(late.Time, PackDosTime(23, 59, 58));
    // Beyond any year local time can give: still the end of the range it lies past.
    EXPECT_EQ(DosStampOf(std::numeric_limits<std::time_t>::max()).Date, PackDosDate(2107, 12, 31));
    EXPECT_EQ(DosStampOf(std::numeric_limits<std::time_t>::min()).Date, PackDosDate(1980, 1, 1));
}
