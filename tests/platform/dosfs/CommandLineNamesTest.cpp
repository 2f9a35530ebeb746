// A command-line name is a host path, written as the user chose: it reaches DOS in the
// letters DOS holds (an entry DOS has no form for by its 8.3 name), and a new name is
// created as written, also after the program's expansion has upper-cased it.
#include <algorithm>
#include <string>
#include <vector>

#include "DosTestFiles.h"
#include "common/AsciiCase.h"
#include "platform/services/CommandLine.h"

namespace {

// The name as the program hands it back to DOS: every a..z upper-cased, as the expansion
// to a full path does.
std::string Expanded(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    return upper;
}

TEST_F(DosFilesTest, CommandLineNamesReachDosInItsLettersAndAreCreatedAsWritten) {
    Root.Write("notes.txt", "old");
    Root.Write("r\xC3\xA9sum\xC3\xA9.txt", "cv");
    Root.Write(".profile", "settings");
    Root.MakeDir("Sub Dir");
    struct Case {
        std::string Param;
        std::string DosName;  // as ParamStr gives it
        std::string Host;     // the host entry a create of the expanded name writes
    };
    const std::vector<Case> cases = {
        {"Summary.TXT", "Summary.TXT", "Summary.TXT"},
        {"Sub Dir/New Name.Out", "Sub Dir/New Name.Out", "Sub Dir/New Name.Out"},
        {"./Sub Dir/../Up.Out", "C:\\Up.Out", "Up.Out"},
        {"Caf\xC3\xA9.Out", "Caf\x82.Out", "Caf\xC3\xA9.Out"},
        {"\xE6\x97\xA5.out", "\xE6\x97\xA5.out", "\xE6\x97\xA5.out"},  // a letter the code page lacks
        {"\xC2\x80"
         "b.out",
         "\xC2\x80"
         "b.out",
         "\xC2\x80"
         "b.out"},                                // U+0080, a control: no 80h (C cedilla)
        {"Notes.TXT", "Notes.TXT", "notes.txt"},  // another case of a file there
        {"r\xC3\xA9sum\xC3\xA9.txt", "r\x82sum\x82.txt", "r\xC3\xA9sum\xC3\xA9.txt"},
        {".profile", "PROF~ZRH", ".profile"},  // hidden: by its alias
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Param);
        FreshMachine({.Params = {c.Param}, .HostRoot = Root.Path()});
        EXPECT_EQ(ParamStr(1), c.DosName);
        uint16_t handle = 0;
        ASSERT_EQ(DosCreate(Expanded(ParamStr(1)), 0, handle), DosError::None);
        ASSERT_EQ(DosClose(handle), DosError::None);
        EXPECT_TRUE(Root.Exists(c.Host));
    }
    // Nothing but those was made, and a name typed at a prompt, never on the command line,
    // is created in lower case.
    FreshMachine({.Params = {"Summary.TXT"}, .HostRoot = Root.Path()});
    uint16_t handle = 0;
    ASSERT_EQ(DosCreate("TYPED.TXT", 0, handle), DosError::None);
    DosClose(handle);
    // In the host names' byte order.
    EXPECT_EQ(Names("*.*"), (std::vector<std::string>{"PROF~ZRH", "CAF\x82.OUT", "SUBD~TAB", "SUMMARY.TXT",
                                                      "UP.OUT", "NOTES.TXT", "R\x82SUM\x82.TXT", "TYPED.TXT",
                                                      "_B~S60.OUT", "_~0KX.OUT"}));
    EXPECT_TRUE(Root.Exists("typed.txt"));
}

}  // namespace
