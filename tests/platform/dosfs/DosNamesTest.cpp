#include "platform/dosfs/DosNames.h"

#include <ctime>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "LocalTime.h"

TEST(DosNames, ShortNamesAreEightDotThreeOfCharactersDosTakes) {
    struct Case {
        const char* Name;
        bool Short;
    };
    const Case cases[] = {
        {"NOTES.TXT", true},  {"README", true},     {"A", true},          {"ABCDEFGH.XYZ", true},
        {"NOTES~1.TXT", true}, {"$$$.{}", true},    {"ABCDEFGHI", false}, {"A.TEXT", false},
        {"MY NOTES.TXT", false}, {"A.B.C", false},  {"NOTES.", false},    {".PROFILE", false},
        {"", false},           {"A+B", false},      {"A\x01", false},     {"\xC4" "A", false},
        {"notes.txt", false},  {"A[1]", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsShortName(c.Name), c.Short) << c.Name;
}

TEST(DosNames, AliasesKeepTheFirstLettersAndTheLastExtension) {
    struct Case {
        const char* Host;
        uint32_t Number;
        const char* Alias;
    };
    const Case cases[] = {
        {"my notes.txt", 1, "MYNOTE~1.TXT"},
        {"verylongfilename.markdown", 2, "VERYLO~2.MAR"},
        {"archive.tar.gz", 1, "ARCHIV~1.GZ"},
        {".bashrc", 1, "BASHRC~1"},
        {"a+b=c.txt", 1, "A_B_C~1.TXT"},
        {"caf\xC3\xA9.txt", 1, "CAF__~1.TXT"},
        {"tab\there", 1, "TAB_HE~1"},
        {"...", 1, "_~1"},
        {"Notes.TXT", 10, "NOTES~10.TXT"},
        {"longbasename.c", 123456, "L~123456.C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatAlias(AliasPartsOf(c.Host), c.Number).View(), c.Alias) << c.Host;
    }
}

TEST(DosNames, PatternsMatchFieldByField) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        {"*.*", "README", true},     {"*.*", "NOTES.TXT", true},   {"*", "README", true},
        {"*", "NOTES.TXT", false},   {"????.???", "TEST.C", true}, {"???T.???", "TEST.TXT", true},
        {"???T.???", "TEXT.TXT", true}, {"???T.???", "TESTS.TXT", false}, {"*.TXT", "NOTES.TXT", true},
        {"*.TXT", "NOTES.TX", false}, {"*.txt", "NOTES.TXT", true}, {"A*.T?T", "ABC.TXT", true},
        {"A*.T?T", "ABC.TEXT", false}, {"A*.T?T", "BAC.TXT", false}, {"A*B.TXT", "AXYZ.TXT", true},
        {"NOTES.TXT", "NOTES.TXT", true}, {"NOTES", "NOTES.TXT", false}, {"*.*", ".", true},
        {"*.*", "..", true},         {"*.TXT", "..", false},       {"??.", "AB", true},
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
