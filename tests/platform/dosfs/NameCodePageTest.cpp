// Names from 128 up: a host name's UTF-8 letters are code page 437 codes in its DOS name,
// and a DOS name made of such codes is created as their UTF-8 form. A name DOS cannot hold
// (a letter the code page lacks, bytes that are no UTF-8, no base at all) is reached by its
// alias and never made.
#include "platform/dosfs/NameCodePage.h"

#include <filesystem>
#include <string>
#include <vector>

#include "DosTestFiles.h"

namespace {

TEST(NameCodePage, HostNamesAndDosNamesSpellTheSameLetters) {
    struct Case {
        std::string Host;
        std::string Dos;  // empty: DOS has no spelling of it
    };
    const std::vector<Case> cases = {
        {"notes.txt", "notes.txt"},
        {"r\xC3\xA9sum\xC3\xA9.txt", "r\x82sum\x82.txt"},  // e acute, lower case kept
        {"R\xC3\x89SUM\xC3\x89.TXT", "R\x90SUM\x90.TXT"},  // E acute is its own letter
        {"Stra\xC3\x9F"
         "e",
         "Stra\xE1"
         "e"},                                             // sharp s
        {"\xCE\xA9\xC2\xB5\xE2\x81\xBF", "\xEA\xE6\xFC"},  // omega, micro, superscript n
        {"caf\xC3\xA9 \xE2\x82\xAC", ""},                  // the euro sign: no letter
        {"\xE2\x94\x80", ""},                              // a line the code page draws
        {"caf\x82", ""},                                   // a byte that is no UTF-8
        {"\xE4\xB8\xAD.txt", ""},                          // a letter it lacks
        {"\xC3\x87"
         "a.txt",
         "\x80"
         "a.txt"},  // C cedilla, the code page's 80h
        {"\xC2\x80"
         "a.txt",
         ""},  // U+0080, a control, is no 80h
        {"\xC2\x9F"
         "a.txt",
         ""},  // nor is the last control, U+009F
        {"\xC2\xA0"
         "a.txt",
         ""},  // a no-break space: no letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Host);
        char out[64];
        const std::size_t length = DosSpellingOf(c.Host, out);
        if (c.Dos.empty()) {
            EXPECT_EQ(length, NoDosSpelling);
            continue;
        }
        ASSERT_NE(length, NoDosSpelling);
        EXPECT_EQ(std::string(out, length), c.Dos);
        std::string back;
        ASSERT_TRUE(HostSpellingOf(c.Dos, back));
        EXPECT_EQ(back, c.Host);
    }
    // A DOS name with a code page line or sign has no host spelling; one longer than the
    // room given has no DOS one.
    std::string host;
    EXPECT_FALSE(
        HostSpellingOf("A\xC4"
                       "B.TXT",
                       host));
    EXPECT_FALSE(
        HostSpellingOf("\x9C"
                       "5.TXT",
                       host));
    char small[3];
    EXPECT_EQ(DosSpellingOf("abcd", small), NoDosSpelling);
}

// A control from U+0080 up is no letter of the code page, whose 80h is C cedilla: a name
// that begins with one is listed and opened by its alias, and never meets the file whose
// name begins with the letter.
TEST_F(DosFilesTest, ANameThatBeginsWithAControlFrom128UpIsReachedByItsAlias) {
    Root.Write(
        "\xC2\x80"
        "a.txt",
        "control");
    Root.Write(
        "\xC3\x87"
        "a.txt",
        "cedilla");
    // In the order of the host names: U+0080's two bytes come first.
    const std::vector<std::string> names = Names("*.*");
    ASSERT_EQ(names.size(), 2u);
    const std::string alias = names[0];
    EXPECT_TRUE(alias.starts_with("_A~") && alias.ends_with(".TXT")) << alias << ": the control as \"_\"";
    EXPECT_EQ(names[1],
              "\x80"
              "A.TXT");
    EXPECT_EQ(ReadDos(alias), "control");
    EXPECT_EQ(ReadDos("\x80"
                      "A.TXT"),
              "cedilla");
    std::filesystem::remove(
        Root.Host("\xC3\x87"
                  "a.txt"));
    Boot();
    EXPECT_EQ(Names("*.*"), std::vector<std::string>{alias}) << "the alias whatever stands beside it";
    EXPECT_EQ(ReadDos("\x80"
                      "A.TXT"),
              "")
        << "no other name reaches it";
}

TEST_F(DosFilesTest, LettersFrom128UpAreListedOpenedAndCreatedAsThemselves) {
    Root.Write("r\xC3\xA9sum\xC3\xA9.txt", "cv");
    Root.Write("\xC3\xA9t\xC3\xA9 \xE2\x80\x94 draft", "summer");
    Root.Write("raw\x82", "not UTF-8");
    EXPECT_EQ(Names("*.*"), (std::vector<std::string>{"RAW_~LCM", "R\x82SUM\x82.TXT", "\x82T\x82_~9O2"}));
    EXPECT_EQ(ReadDos("R\x82SUM\x82.TXT"), "cv");
    EXPECT_EQ(ReadDos("c:\\r\x82sum\x82.txt"), "cv") << "a..z in any case";
    EXPECT_EQ(ReadDos("R\x90SUM\x90.TXT"), "") << "E acute is no e acute";
    EXPECT_EQ(ReadDos("\x82T\x82_~9O2"), "summer") << "a letter the code page lacks: by the alias";
    EXPECT_EQ(ReadDos("RAW_~LCM"), "not UTF-8");

    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("C:\\NA\x8BVE.OUT", 0, handle), DosError::None);
    DosClose(handle);
    EXPECT_TRUE(Root.Exists("na\xC3\xAFve.out")) << "the UTF-8 form, in lower case";
    EXPECT_EQ(Names("*.OUT"), std::vector<std::string>{"NA\x8BVE.OUT"});
    // A byte that is a line or a sign in the code page would make a host name that is no
    // UTF-8: refused as DOS refuses the characters it cannot create.
    for (const char* name : {"A\xC4"
                             "B.OUT",
                             "\x9C"
                             "5.OUT",
                             "\xFF.OUT"}) {
        EXPECT_EQ(DosCreate(name, 0, handle), DosError::PathNotFound) << name;
    }
    EXPECT_EQ(Names("*.OUT").size(), 1u);
}

// The whole name of a file is given only where it is no 8.3 name and DOS can be handed it
// back to create a name from: in code page 437 or else as its UTF-8 bytes, with a base, and
// no byte DOS refuses.
TEST_F(DosFilesTest, AFilesWholeNameIsGivenWhereDosCanHoldIt) {
    struct Case {
        std::string Host;
        std::string Whole;
    };
    // In byte order of the host names, which is the order of the listing.
    const std::vector<Case> cases = {
        {".profile", ""},  // no base
        {"Caf\xC3\xA9 Notes", "Caf\x82 Notes"},
        {"Notes.Txt", ""},         // an 8.3 name
        {"back\\slash name", ""},  // a DOS separator
        {"caf\xE9 notes", ""},     // bytes that are no UTF-8
        {"meeting-notes-jan.txt", "meeting-notes-jan.txt"},
        {"tab\there.txt", ""},  // a control byte
        // Letters the code page lacks: the host's own bytes, which DOS takes as that name.
        {"\xE6\x97\xA5\xE8\xA8\x98 notes", "\xE6\x97\xA5\xE8\xA8\x98 notes"},
    };
    for (const Case& c : cases) Root.Write(c.Host);
    const std::vector<std::string> listed = Names("*.*");
    ASSERT_EQ(listed.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EntryNameStr shortName;
        LongStr wholeName;
        // Looked up by the 8.3 name the listing shows, as the picker hands it over.
        ASSERT_TRUE(DosEntryNames("C:\\" + listed[i], shortName, wholeName)) << cases[i].Host;
        EXPECT_EQ(shortName.View(), listed[i]);
        EXPECT_EQ(wholeName.View(), cases[i].Whole) << cases[i].Host;
    }
    EntryNameStr shortName;
    LongStr wholeName;
    EXPECT_FALSE(DosEntryNames("MISSING.TXT", shortName, wholeName));
    EXPECT_TRUE(shortName.Empty() && wholeName.Empty());
}

// DOS has no name without a base: typed as ".OUT" it is refused, never made the hidden host
// file ".out", and a hidden host entry is reached by its alias alone.
TEST_F(DosFilesTest, ANameWithAnEmptyBaseIsRefused) {
    Root.Write(".profile", "settings");
    Root.Write(".config/app.txt", "inside");
    uint16_t handle = 0;
    for (const char* name : {".OUT", "..OUT", "...", "C:\\.OUT", ".PROFILE", ".CONFIG\\APP.TXT"}) {
        EXPECT_EQ(DosCreate(name, 0, handle), DosError::PathNotFound) << name;
        EXPECT_EQ(DosOpen(name, 0, handle), DosError::PathNotFound) << name;
    }
    EXPECT_FALSE(Root.Exists(".out"));
    EXPECT_FALSE(Root.Exists("..out"));
    EXPECT_EQ(Root.Read(".profile"), "settings");
    EXPECT_EQ(Names("*.*"), (std::vector<std::string>{"CONF~9HA", "PROF~ZRH"}));
    EXPECT_EQ(ReadDos("PROF~ZRH"), "settings");
    EXPECT_EQ(ReadDos("C:\\CONF~9HA\\APP.TXT"), "inside");
    // "." and ".." are no names but the directory and its parent.
    EXPECT_EQ(ReadDos("C:\\CONF~9HA\\..\\PROF~ZRH"), "settings");
}

}  // namespace
