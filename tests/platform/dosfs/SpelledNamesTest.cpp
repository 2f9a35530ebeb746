// A new file made after another takes that one's host spelling, and a DOS name that holds a
// host name the code page cannot spell is shown in that name's characters.
#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "platform/services/CommandLine.h"

namespace {

const std::string Diary = "\xE6\x97\xA5\xE8\xA8\x98";  // two letters code page 437 lacks
const std::string Day = "\xE6\x97\xA5";                // one, whose three bytes all read as code page letters

TEST_F(DosFilesTest, ANewFileMadeAfterAnotherIsSpeltAsThatOneIs) {
    struct Case {
        std::string Model;    // the host file the new one is made after
        std::string NewName;  // the DOS name of the new one, in its directory
        std::string Created;  // the host name the create gives it
    };
    const std::vector<Case> cases = {
        {"Notes.txt", "NOTES.OUT", "Notes.out"},
        {"BSD.TXT", "BSD.OUT", "BSD.OUT"},
        {"notes", "NOTES.OUT", "notes.out"},
        {"README", "README.OUT", "README.OUT"},
        {"meeting-notes-jan.TXT", "meeting-notes-jan.OUT", "meeting-notes-jan.OUT"},
        {"R\xC3\xA9sum\xC3\xA9.txt", "R\x82SUM\x82.OUT", "R\xC3\xA9sum\xC3\xA9.out"},
        {Diary + ".txt", Diary + ".out", Diary + ".out"},
        {Day + ".txt", Day + ".out", Day + ".out"},  // not the letters its bytes read as
        // A name that is not the model's own keeps the usual spelling of a new name: an
        // alias standing for a name too long, another name altogether.
        {std::string(70, 'a') + ".txt", "AAAA~XYZ.OUT", "aaaa~xyz.out"},
        {"Notes.txt", "OTHER.OUT", "other.out"},
        {".profile", "PROF~ZRH.OUT", "prof~zrh.out"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Model + " -> " + c.NewName);
        const std::string dir = "c" + std::to_string(i);
        Root.Write(dir + "/" + c.Model, "in");
        Boot();
        const std::string dosDir = "C:\\C" + std::to_string(i) + "\\";
        DosSpellLike(dosDir + c.NewName, dosDir + Names(dosDir + "*.*").back());  // after "." and ".."
        uint16_t handle = 0;
        ASSERT_EQ(DosCreate(dosDir + c.NewName, 0, handle), DosError::None);
        ASSERT_EQ(DosClose(handle), DosError::None);
        EXPECT_TRUE(Root.Exists(dir + "/" + c.Created));
    }

    // Made after a file that is not there, a name is spelt as any new name.
    Boot();
    DosSpellLike("C:\\MISSING.OUT", "C:\\Missing.txt");
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("C:\\MISSING.OUT", 0, handle), DosError::None);
    DosClose(handle);
    EXPECT_TRUE(Root.Exists("missing.out"));
}

// The spelling the user wrote on the command line is the user's: the same name made after
// the input later keeps it.
TEST_F(DosFilesTest, ACommandLineSpellingOutranksOneMadeAfterAnotherFile) {
    Root.Write("Notes.txt", "in");
    FreshMachine({.Params = {"Notes.txt", "nOTES.out"}, .HostRoot = Root.Path()});
    EXPECT_EQ(ParamStr(2), "nOTES.out");
    DosSpellLike("C:\\NOTES.OUT", "C:\\NOTES.TXT");
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("C:\\NOTES.OUT", 0, handle), DosError::None);
    DosClose(handle);
    EXPECT_TRUE(Root.Exists("nOTES.out"));
}

TEST_F(DosFilesTest, ADosNameIsShownInTheLettersItsHostNameHas) {
    Root.Write("Diary.txt", "in");
    Root.Write("dir/" + Day + ".txt", "in");
    Boot();
    DosSpellLike("C:\\DIR\\" + Day + ".out", "C:\\DIR\\_~A89.TXT");
    ASSERT_EQ(Names("C:\\DIR\\*.*").back(), "_~A89.TXT");
    struct Case {
        std::string Dos;
        std::string Shown;
    };
    const std::vector<Case> cases = {
        {"C:\\DOCS\\NOTES.OUT", "C:\\DOCS\\NOTES.OUT"},
        {"r\x82sum\x82.txt", "r\x82sum\x82.txt"},               // code page letters as they are
        {"C:\\" + Diary + ".out", "C:\\??.out"},                // bytes with no code page reading
        {"C:\\" + Diary + "\\NOTES.OUT", "C:\\??\\NOTES.OUT"},  // in a directory's part too
        {"C:\\A\xC4"
         "B.OUT",
         "C:\\A?B.OUT"},  // a line, in no UTF-8
        // Bytes that read as code page letters: the name made after the input is the host
        // name its UTF-8 spells; any other is taken in the code page, as a lookup takes it.
        {"C:\\DIR\\" + Day + ".out", "C:\\DIR\\?.out"},
        {"C:\\" + Day + ".out", "C:\\" + Day + ".out"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(DosNameForScreen(c.Dos).View()), c.Shown) << c.Dos;
}

}  // namespace
