#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AlertMessages.h"
#include "ScratchDir.h"
#include "TestMachine.h"
#include "dialogs/FileSelection.h"
#include "dos/DirScan.h"
#include "platform/services/Dos.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"

namespace fs = std::filesystem;

namespace {

const std::string Esc = "\x1b";
const std::string OutputRefused = "Output file must not be the same as input file";
const std::string AlreadyExists = " already exists. Press Y or y to replace it.";

TEST(SplitName, CutsDirectoryBaseAndExtension) {
    struct Case {
        const char* Name;
        const char* Dir;
        const char* Base;
        const char* Ext;
    };
    const Case cases[] = {
        {"C:\\DOCS\\NOTES.TXT", "C:\\DOCS\\", "NOTES", ".TXT"},
        {"C:\\DOCS\\README", "C:\\DOCS\\", "README", ""},
        {"C:README.", "C:", "README", "."},
        {"C:\\A.B.C", "C:\\", "A", ".B.C"},
        {"C:\\LONGNAMES.TEXT", "C:\\", "LONGNAME", ".TEX"},
        {"C:\\V1.0\\FILE", "C:\\V1.0\\", "FILE", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const NameParts parts = SplitName(c.Name);
        EXPECT_EQ(std::string(parts.Dir.View()), c.Dir);
        EXPECT_EQ(std::string(parts.Base.View()), c.Base);
        EXPECT_EQ(std::string(parts.Ext.View()), c.Ext);
    }
    // The directory part is kept whole, however long.
    EXPECT_EQ(SplitName("C:\\" + std::string(70, 'D') + "\\X.TXT").Dir.Length(), 74);
}

// Drive C: over a temporary folder holding DOCS\NOTES.TXT; the current directory is C:\.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Root.MakeDir("DOCS");
        Root.Write("DOCS/NOTES.TXT", "the input\r\n");
    }
    void TearDown() override {
        CloseFile(InFile);
        CloseFile(OutFile);
        IoResult();
    }

    void Start(const std::string& keys, std::vector<std::string> params = {},
               const std::string& currentDir = "", uint32_t heapBytes = 512 * 1024) {
        FreshMachine({.Keys = keys,
                      .HeapSizeBytes = heapBytes,
                      .Params = std::move(params),
                      .HostRoot = Root.Path(),
                      .HostCurrentDir = currentDir.empty() ? "" : Root.Host(currentDir)});
        SetupDisplay();
        ClearNames(Names);
    }
    // Row of the screen that shows text from column 1, 0 when none does.
    static int RowOf(const std::string& text) {
        for (int row = 1; row <= 25; ++row) {
            if (ScreenText(row).substr(0, text.size()) == text) return row;
        }
        return 0;
    }
    static int RowsShowing(const std::string& text) {
        int rows = 0;
        for (int row = 1; row <= 25; ++row) rows += ScreenText(row).find(text) != std::string::npos;
        return rows;
    }

    ScratchDir Root;
    FileNames Names;
};

TEST_F(SelectionTest, ParameterOneReadsAndWritesTheDefaultWithoutAsking) {
    Start("", {"docs/notes.txt"});
    SelectInput(Names);
    ASSERT_FALSE(EscPressed);
    EXPECT_EQ(Names.InName, "docs/notes.txt");
    EXPECT_TRUE(InFile.Open);
    SelectOutput(Names);
    ASSERT_FALSE(EscPressed);
    EXPECT_EQ(Names.OutName, "C:\\DOCS\\NOTES.OUT");
    EXPECT_TRUE(OutFile.Open);
    EXPECT_EQ(RowOf("Reading docs/notes.txt"), 2);
    EXPECT_EQ(RowOf("Checking C:\\DOCS\\NOTES.OUT"), 4);
    EXPECT_EQ(RowOf("Writing C:\\DOCS\\NOTES.OUT"), 5);
    EXPECT_EQ(RowsShowing("Please enter"), 0);
    // A created file takes its name when it is closed, spelt as the input NOTES.TXT is.
    EXPECT_FALSE(Root.Exists("DOCS/NOTES.OUT"));

    CloseFiles();
    EXPECT_EQ(Status, 0);
    EXPECT_FALSE(InFile.Open);
    EXPECT_FALSE(OutFile.Open);
    EXPECT_TRUE(Root.Exists("DOCS/NOTES.OUT"));
}

TEST_F(SelectionTest, ParameterTwoIsExpanded) {
    Start("", {"docs\\notes.txt", "docs/../result.txt"}, "");
    SelectInput(Names);
    SelectOutput(Names);
    ASSERT_FALSE(EscPressed);
    EXPECT_EQ(Names.OutName, "C:\\RESULT.TXT");
    EXPECT_EQ(RowOf("Writing C:\\RESULT.TXT"), 5);
    CloseFiles();
    EXPECT_TRUE(Root.Exists("result.txt"));
}

TEST_F(SelectionTest, NoParametersAskForBothNames) {
    Start("docs\\notes.txt\r\r");
    SelectInput(Names);
    ASSERT_FALSE(EscPressed);
    EXPECT_EQ(RowOf("Please enter Input file"), 2);
    EXPECT_EQ(RowOf("Press Enter to choose from list; to quit, press Esc."), 3);
    EXPECT_EQ(RowOf("  >DOCS\\NOTES.TXT"), 4);  // the field begins in column 4
    EXPECT_EQ(Names.InName, "DOCS\\NOTES.TXT");

    SelectOutput(Names);
    ASSERT_FALSE(EscPressed);
    const int prompt = RowOf("Please enter Output file");
    ASSERT_GT(prompt, 0);
    EXPECT_EQ(RowOf("Press Enter to write to C:\\DOCS\\NOTES.OUT. To quit, press Esc."), prompt + 1);
    EXPECT_EQ(ScreenText(prompt + 2).substr(0, 3), "  >");
    EXPECT_GT(RowOf("Writing C:\\DOCS\\NOTES.OUT"), prompt + 2);
    EXPECT_EQ(Names.OutName, "C:\\DOCS\\NOTES.OUT");
}

TEST_F(SelectionTest, DefaultOutputNameComesFromTheFullInputPath) {
    Root.Write("DOCS/README", "r");
    const struct {
        const char* Input;
        const char* CurrentDir;
        const char* Default;
    } cases[] = {
        {"C:\\DOCS\\NOTES.TXT", "", "C:\\DOCS\\NOTES.OUT"},
        {"notes.txt", "DOCS", "C:\\DOCS\\NOTES.OUT"},
        {"..\\docs\\.\\notes.txt", "DOCS", "C:\\DOCS\\NOTES.OUT"},
        {"C:\\DOCS\\README", "", "C:\\DOCS\\README.OUT"},  // looked for as README.$$$
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        Start("", {c.Input}, c.CurrentDir);
        SelectInput(Names);
        SelectOutput(Names);
        EXPECT_FALSE(EscPressed);
        EXPECT_EQ(std::string(Names.OutName.View()), c.Default);
        CloseFiles();
        fs::remove(Root.Host("DOCS/NOTES.OUT"));
        fs::remove(Root.Host("DOCS/README.OUT"));
    }
}

TEST_F(SelectionTest, InputNamedLikeTheDefaultIsAskedAgain) {
    Root.Write("DOCS/NOTES.OUT", "input");
    // The default is refused at once and at every Enter, until another name is typed.
    Start("\r\rother.txt\r", {"C:\\DOCS\\NOTES.OUT"});
    SelectInput(Names);
    SelectOutput(Names);
    EXPECT_FALSE(EscPressed);
    EXPECT_GE(RowsShowing(OutputRefused), 1);
    EXPECT_EQ(Names.OutName, "OTHER.TXT");
    CloseFiles();
    EXPECT_TRUE(Root.Exists("other.txt"));
    EXPECT_EQ(Root.Read("DOCS/NOTES.OUT"), "input");

    Start(Esc, {"C:\\DOCS\\NOTES.OUT"});
    SelectInput(Names);
    SelectOutput(Names);
    EXPECT_TRUE(EscPressed);
    EXPECT_EQ(Names.OutName, "C:\\DOCS\\NOTES.OUT");  // the default stays
    EXPECT_FALSE(OutFile.Assigned);
}

TEST_F(SelectionTest, OutputLookingLikeTheInputIsRefused) {
    Root.Write("DOCS/A.TXT", "a");
    const struct {
        const char* Input;
        const char* Typed;
    } cases[] = {
        {"C:\\DOCS\\NOTES.TXT", "notes.txt"},
        {"C:\\DOCS\\NOTES.TXT", "c:\\other\\notes.txt.bak"},
        {"C:\\DOCS\\A.TXT", "data.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Start(std::string(c.Typed) + "\r" + Esc);
        Names.InName = c.Input;
        SelectOutput(Names);
        EXPECT_TRUE(EscPressed);
        EXPECT_EQ(RowsShowing(OutputRefused), 1);
        EXPECT_FALSE(OutFile.Assigned);
    }
    EXPECT_FALSE(Root.Exists("data.txt"));
}

// One host file answers to several names; none of them may be the output.
TEST_F(SelectionTest, NoOtherNameOfTheInputIsTheOutput) {
    Root.Write("Long Report.text", "keep me\r\n");
    Root.Write("Twin.txt", "twin one");
    Root.Write("twin.txt", "twin two");
    fs::create_symlink(Root.Host("Long Report.text"), Root.Host("soft.txt"));
    fs::create_hard_link(Root.Host("Long Report.text"), Root.Host("hard.txt"));

    // The names DOS shows for the long name and the case twins.
    std::vector<std::string> shortNames;
    Start("");
    NormalizePath("C:\\*.*");
    ScanDirectory();
    std::string reportAlias;
    for (int i = 1; i <= DirCount; ++i) {
        const std::string name(DirList[static_cast<std::size_t>(i)].Name.View());
        if (name.find(".TEX") != std::string::npos) reportAlias = name;
        if (name.rfind("TWIN", 0) == 0) shortNames.push_back(name);
    }
    ASSERT_FALSE(reportAlias.empty());
    ASSERT_EQ(shortNames.size(), 2u);
    std::string twinAlias;  // the DOS name of the twin that is the host's "Twin.txt"
    for (const std::string& name : shortNames) {
        if (DosNamesSameFile(name, "Twin.txt")) twinAlias = name;
    }
    ASSERT_FALSE(twinAlias.empty());

    const struct {
        std::string Input;
        std::string Typed;
        const char* HostFile;
    } cases[] = {
        {"Long Report.text", reportAlias, "Long Report.text"},   // its alias
        {reportAlias, "long report.text", "Long Report.text"},   // its whole host name
        {"C:\\" + reportAlias, "soft.txt", "Long Report.text"},  // a symbolic link
        {"C:\\" + reportAlias, "hard.txt", "Long Report.text"},  // a hard link
        {"Twin.txt", twinAlias, "Twin.txt"},                     // a case twin's alias
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input + " -> " + c.Typed);
        const auto before = Root.Read(c.HostFile);
        Start(c.Typed + "\r" + Esc);
        Names.InName = c.Input;
        SelectOutput(Names);
        EXPECT_TRUE(EscPressed);
        EXPECT_EQ(RowsShowing(OutputRefused), 1);
        EXPECT_EQ(RowsShowing(AlreadyExists), 0);
        EXPECT_FALSE(OutFile.Assigned);
        EXPECT_EQ(Root.Read(c.HostFile), before);
    }
    // The other twin is another file: the overwrite question is asked for it.
    const std::string otherTwin = shortNames[0] == twinAlias ? shortNames[1] : shortNames[0];
    Start(otherTwin + "\r" + Esc);
    Names.InName = "Twin.txt";
    SelectOutput(Names);
    EXPECT_EQ(RowsShowing(OutputRefused), 0);
    EXPECT_EQ(RowsShowing(AlreadyExists), 1);
    EXPECT_EQ(Root.Read("twin.txt"), "twin two");
}

TEST_F(SelectionTest, ExistingOutputIsReplacedOnlyOnYes) {
    const struct {
        std::string Keys;
        bool Replaced;
    } cases[] = {
        {"old.txt\rY", true},
        {"old.txt\ry", true},
        {"old.txt\rn" + Esc, false},
        {"old.txt\r\rold.txt\ry", true},  // Enter is no answer: asked again, then yes
        {"old.txt\r" + Esc, false},
        {"old.txt\r\x1b[17;2~" + Esc, false},  // Shift-F6 has scan code 89, "Y"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        Root.Write("old.txt", "old bytes");
        Start(c.Keys);
        Names.InName = "C:\\DOCS\\NOTES.TXT";
        SelectOutput(Names);
        // The answer is written below the edit field, so a second question takes the
        // rows of the first.
        EXPECT_EQ(RowsShowing(AlreadyExists), 1);
        EXPECT_EQ(!EscPressed, c.Replaced);
        EXPECT_EQ(OutFile.Open, c.Replaced);
        if (c.Replaced) {
            EXPECT_EQ(Names.OutName, "OLD.TXT");  // typed names are used as typed
        }
        CloseFile(OutFile);
        IoResult();
        EXPECT_EQ(Root.Read("old.txt"), c.Replaced ? "" : "old bytes");
    }
}

// The question names the file by its DOS name and, where the host calls it otherwise than
// in letter case, by that name too, as the screen can show it: the user sees which file a
// "y" replaces.
TEST_F(SelectionTest, TheReplaceQuestionNamesTheHostFileWhereItsNameDiffers) {
    const struct {
        std::string Host;
        std::string Typed;
        std::string Named;
    } cases[] = {
        {"old.txt", "old.txt", "OLD.TXT"},
        {"Mixed.Txt", "mixed.txt", "MIXED.TXT"},
        {"longfilenameB.txt", "long~w2u.txt", "LONG~W2U.TXT (longfilenameB.txt)"},
        {"longfilenameB.txt", "c:/longfilenameb.txt", "C:/LONGFILENAMEB.TXT"},
        {"caf\xC3\xA9.txt", "caf\x82.txt", "CAF\x82.TXT"},  // code page 437 has the letter
        {"caf\xC3\xA9 \xE2\x82\xAC.txt", "caf\x82~3tv.txt", "CAF\x82~3TV.TXT (caf\x82 ?.txt)"},
        {"evil\x1b[2J\x07\xff.txt", "c:\\evil~3iu.txt", "C:\\EVIL~3IU.TXT (evil?[2J??.txt)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Root.Write(c.Host, "old bytes");
        Start(c.Typed + "\ry");
        Names.InName = "C:\\DOCS\\NOTES.TXT";
        SelectOutput(Names);
        EXPECT_NE(RowOf(c.Named + AlreadyExists), 0);
        ASSERT_TRUE(OutFile.Open);
        CloseFile(OutFile);
        IoResult();
        EXPECT_EQ(Root.Read(c.Host), "");
    }
}

TEST_F(SelectionTest, MissingOrLockedInputIsAskedForAgainInPlace) {
    // Each refusal is an alert dismissed with a key; the editor then comes back. A folder
    // opens as no file.
    Start("nothere.txt\r docs\r docs\\notes.txt\r");
    SelectInput(Names);
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(Names.InName, "DOCS\\NOTES.TXT");
    EXPECT_EQ(RowsShowing("Please enter Input file"), 1);
    EXPECT_EQ(RowOf("  >DOCS\\NOTES.TXT"), 4);
    EXPECT_EQ(RowOf("Reading DOCS\\NOTES.TXT"), 5);
}

// The input is only read, so a file the user may only read is taken; the output after it
// is still opened to be written.
TEST_F(SelectionTest, AnInputThatMayOnlyBeReadIsTaken) {
    Root.Write("locked.txt", "l");
    fs::permissions(Root.Host("locked.txt"), fs::perms::owner_read | fs::perms::group_read);
    Start("locked.txt\r");
    SelectInput(Names);
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(Names.InName, "LOCKED.TXT");
    EXPECT_TRUE(InFile.Open);
    EXPECT_EQ(TheMachine().ResetAccessMode, 2) << "only the input opens for reading alone";
}

TEST_F(SelectionTest, AlertLeftWithEscEndsTheSelection) {
    Start("nothere.txt\r" + Esc, {}, "");
    SelectInput(Names);
    EXPECT_TRUE(EscPressed);
    EXPECT_TRUE(Names.InName.Empty());
    EXPECT_FALSE(InFile.Open);
}

TEST_F(SelectionTest, EnterOnTheEmptyFieldOpensThePicker) {
    Root.Write("ZED.TXT", "z");
    // Down to the second row: DOCS, then ZED.TXT; the picker's blanks are dropped.
    Start("\r\x1b[B\r");
    SelectInput(Names);
    ASSERT_FALSE(EscPressed);
    EXPECT_EQ(Names.InName, "ZED.TXT");
    EXPECT_EQ(RowOf("Reading ZED.TXT"), 5);

    Start("\r" + Esc);  // Esc in the list
    SelectInput(Names);
    EXPECT_TRUE(EscPressed);
    EXPECT_FALSE(InFile.Assigned);
}

TEST_F(SelectionTest, PickerWithoutRoomAsksAgain) {
    Start("\r\r" + Esc, {}, "", 1024);
    SelectInput(Names);
    EXPECT_TRUE(EscPressed);
    EXPECT_EQ(RowsShowing("Please enter Input file"), 1);
    EXPECT_FALSE(InFile.Assigned);
}

TEST_F(SelectionTest, EscAtEitherPromptQuits) {
    Start(Esc);
    SelectInput(Names);
    EXPECT_TRUE(EscPressed);
    EXPECT_FALSE(InFile.Assigned);

    Start(Esc);
    Names.InName = "C:\\DOCS\\NOTES.TXT";
    SelectOutput(Names);
    EXPECT_TRUE(EscPressed);
    EXPECT_FALSE(OutFile.Assigned);
    EXPECT_EQ(Names.OutName, "C:\\DOCS\\NOTES.OUT");
    EXPECT_EQ(std::distance(fs::directory_iterator(Root.Host("DOCS")), fs::directory_iterator()), 1);
}

TEST_F(SelectionTest, FileExistsReportsAsAsked) {
    Root.Write("locked.txt", "l");
    fs::permissions(Root.Host("locked.txt"), fs::perms::owner_read);
    const struct {
        const char* Name;
        bool Quiet;
        bool Exists;
        uint8_t Status;
    } cases[] = {
        {"docs\\notes.txt", false, true, 0},
        {"docs\\notes.txt", true, true, 0},
        {"missing.txt", true, false, 0},  // silent: a new output is the normal case
        {"missing.txt", false, false, StatusFileError},
        {"locked.txt", true, false, StatusFileError},
        {"docs", true, false, StatusFileError},
        {"nodir\\x.txt", true, false, StatusFileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start(" ");  // the key that dismisses an alert
        EXPECT_EQ(FileExists(c.Name, c.Quiet), c.Exists);
        EXPECT_EQ(Status, c.Status) << (c.Quiet ? " quiet" : "");
        EXPECT_EQ(IoResult(), 0);
    }
}

// The rules the filter run keeps as the selection does, each from its one home.

// The input opens for reading only, so a file the user may only read is taken as any other;
// every file after it opens in the mode DOS opens in. A failure is left for the caller.
TEST_F(SelectionTest, TheInputOpensForReadingOnly) {
    Root.Write("locked.txt", "l");
    fs::permissions(Root.Host("locked.txt"), fs::perms::owner_read);
    const struct {
        const char* Name;
        uint16_t Code;
    } cases[] = {
        {"docs\\notes.txt", 0},
        {"locked.txt", 0},  // the existence test in the read and write mode refuses it
        {"missing.txt", static_cast<uint16_t>(DosError::FileNotFound)},
        {"docs", static_cast<uint16_t>(DosError::AccessDenied)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start("");
        OpenInputFile(c.Name);
        EXPECT_EQ(IoResult(), c.Code);
        EXPECT_EQ(InFile.Open, c.Code == 0);
        EXPECT_EQ(TheMachine().ResetAccessMode, 2);
        EXPECT_EQ(RowsShowing("(Press any key)"), 0) << "the caller reports it";
        CloseFile(InFile);
        IoResult();
    }
}

// Whichever name reaches the input's host file is the input; in a filter run's names "-" is
// the standard handle, which may be the other name's file.
TEST_F(SelectionTest, TheOutputIsTheInputByAnyNameOfItsFile) {
    Root.Write("DOCS/OTHER.TXT", "another");
    fs::create_hard_link(Root.Host("DOCS/NOTES.TXT"), Root.Host("hard.txt"));
    Start("");
    const struct {
        const char* Output;
        const char* Input;
        bool Same;
    } cases[] = {
        {"C:\\DOCS\\NOTES.TXT", "docs/notes.txt", true},
        {"hard.txt", "docs\\notes.txt", true},
        {"docs\\other.txt", "docs\\notes.txt", false},
        {"docs\\new.txt", "docs\\notes.txt", false},  // no file yet is no file of the input's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Output) + " <- " + c.Input);
        EXPECT_EQ(OutputIsInput(c.Output, c.Input), c.Same);
        EXPECT_EQ(FilterOutputIsInput(c.Output, c.Input), c.Same);
    }

    // The standard input on the input's file: the output named by that file is refused.
    const int savedInput = ::dup(STDIN_FILENO);
    const int input = ::open(Root.Host("DOCS/NOTES.TXT").c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    ASSERT_EQ(::dup2(input, STDIN_FILENO), STDIN_FILENO);
    const bool fromInputFile = FilterOutputIsInput("hard.txt", StandardStream);
    const bool fromOtherFile = FilterOutputIsInput("docs\\other.txt", StandardStream);
    const bool toOutputStream = FilterOutputIsInput(StandardStream, "docs\\notes.txt");
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(input);
    EXPECT_TRUE(fromInputFile);
    EXPECT_FALSE(fromOtherFile);
    EXPECT_FALSE(toOutputStream) << "the standard output is not the input";
}

// What is there, and whether it may go: Y answered ahead replaces without a key, and the
// question, when it is put, shows what is replaced in either case.
TEST_F(SelectionTest, TheReplaceCheckTellsWhatIsThereAndWhetherItGoes) {
    const struct {
        const char* Name;
        bool AnsweredAhead;
        bool Ask;
        const char* Keys;
        ReplaceVerdict Verdict;
        uint8_t Status;
    } cases[] = {
        {"docs\\new.txt", false, false, "", ReplaceVerdict::NoFile, 0},
        {"docs\\new.txt", true, true, "", ReplaceVerdict::NoFile, 0},
        {"docs\\notes.txt", false, false, "y", ReplaceVerdict::Keep, 0},  // no key is read
        {"docs\\notes.txt", true, false, "", ReplaceVerdict::Replace, 0},
        {"docs\\notes.txt", false, true, "y", ReplaceVerdict::Replace, 0},
        {"docs\\notes.txt", false, true, "n", ReplaceVerdict::Keep, 0},
        {"docs\\notes.txt", true, true, "", ReplaceVerdict::Replace, 0},
        {"docs", true, true, " ", ReplaceVerdict::Fault, StatusFileError},
        {"nodir\\x.txt", true, false, " ", ReplaceVerdict::Fault, StatusFileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.Name << (c.AnsweredAhead ? " -y" : "") << (c.Ask ? " asked" : ""));
        FreshMachine(
            {.Keys = c.Keys, .HostRoot = Root.Path(), .Options = {.ReplaceWithoutAsking = c.AnsweredAhead}});
        SetupDisplay();
        EXPECT_EQ(CheckReplace(c.Name, c.Ask), c.Verdict);
        EXPECT_EQ(Status, c.Status);
        const bool exists = c.Verdict == ReplaceVerdict::Replace || c.Verdict == ReplaceVerdict::Keep;
        EXPECT_EQ(RowsShowing(AlreadyExists), exists && c.Ask ? 1 : 0);
        EXPECT_EQ(Root.Read("DOCS/NOTES.TXT"), "the input\r\n") << "the check itself changes nothing";
    }
}

// Every name the selection forms or is given is used whole or refused: a name past the 79
// characters DOS holds is answered "Path not found" and asked for again, never cut to a
// shorter name that may name another file. Eight levels of D1234567 make 74 DOS characters.
class WholeNamesTest : public SelectionTest {
protected:
    static std::string Levels(int count, const std::string& separator) {
        std::string path;
        for (int i = 0; i < count; ++i) path += "d1234567" + separator;
        return path;
    }
    void SetUp() override {
        SelectionTest::SetUp();
        Root.MakeDir(Levels(9, "/"));
        Root.MakeDir(Levels(7, "/") + "d12");
        Root.Write(Levels(8, "/") + "ABCDEFGH.TXT", "deep");
        Root.Write(Levels(8, "/") + "ABCD", "a shorter name");
        Root.Write(Levels(8, "/") + "in", "deep input");
        Root.Write(Levels(7, "/") + "d12/a.txt", "deep input");
    }
    // Keys and parameters, with every screen kept so that the alerts can be read back.
    void StartLogged(const std::string& keys, std::vector<std::string> params,
                     const std::string& currentDir = "") {
        Record = MachineRecord{};
        FreshMachine({.Keys = keys,
                      .Params = std::move(params),
                      .HostRoot = Root.Path(),
                      .HostCurrentDir = currentDir.empty() ? "" : Root.Host(currentDir),
                      .Record = &Record});
        SetupDisplay();
        ClearNames(Names);
    }
    std::vector<std::string> Alerts() const { return AlertMessages(Record); }

    MachineRecord Record;
};

TEST_F(WholeNamesTest, LongNamesAreRefusedAndAskedForAgain) {
    const std::string f2 = "\x1bOQ";
    const std::string down = "\x1b[B";
    const std::string notFound = "DISK ERROR: Path not found";
    const std::string nearTheLimit = "C:\\" + Levels(8, "\\");
    std::string deepFolderInDos = "C:\\" + Levels(7, "\\");
    for (char& c : deepFolderInDos) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* Name;
        std::vector<std::string> Params;
        std::string Keys;
        std::string InName;
        std::string OutName;
        std::vector<std::string> Alerts;
        std::string Created;  // host path of the output
    };
    const std::vector<Case> cases{
        // Enter on the message row picks nothing; an x typed there, with the directory in
        // front, is refused.
        {"a listed directory past 79: nothing listed, a name typed there refused",
         {},
         "\r" + f2 + "d" + "c:\\" + Levels(9, "\\") + "\r\rx\rdocs\\notes.txt\r\r",
         "DOCS\\NOTES.TXT",
         "C:\\DOCS\\NOTES.OUT",
         {notFound},
         "DOCS/NOTES.OUT"},
        {"a picked name past 79 with its directory, not the shorter ABCD",
         {},
         "\r" + f2 + "d" + nearTheLimit + "\r" + down + "\r\rdocs\\notes.txt\r\r",
         "DOCS\\NOTES.TXT",
         "C:\\DOCS\\NOTES.OUT",
         {notFound},
         "DOCS/NOTES.OUT"},
        {"the default output keeps the input's whole directory",
         {Levels(7, "/") + "d12/a.txt"},
         "",
         Levels(7, "/") + "d12/a.txt",
         deepFolderInDos + "D12\\A.OUT",
         {},
         Levels(7, "/") + "d12/a.out"},
        {"a default past 79 is offered whole and refused",
         {Levels(8, "/") + "in"},
         "\r\r\rx.out\r",
         Levels(8, "/") + "in",
         "X.OUT",
         {notFound, notFound},
         "x.out"},
        {"parameter 1 past 79",
         {Levels(9, "/") + "in.txt"},
         "\rdocs\\notes.txt\r",
         "DOCS\\NOTES.TXT",
         "C:\\DOCS\\NOTES.OUT",
         {notFound},
         "DOCS/NOTES.OUT"},
        {"parameter 2 past 79",
         {"docs/notes.txt", Levels(9, "/") + "o.out"},
         "\rx.out\r",
         "docs/notes.txt",
         "X.OUT",
         {notFound},
         "x.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartLogged(c.Keys, c.Params);
        SelectInput(Names);
        ASSERT_FALSE(EscPressed) << ::testing::PrintToString(Alerts());
        SelectOutput(Names);
        ASSERT_FALSE(EscPressed) << ::testing::PrintToString(Alerts());
        EXPECT_EQ(std::string(Names.InName.View()), c.InName);
        EXPECT_EQ(std::string(Names.OutName.View()), c.OutName);
        EXPECT_EQ(Alerts(), c.Alerts);
        CloseFiles();
        EXPECT_TRUE(Root.Exists(c.Created));
        fs::remove(Root.Host(c.Created));
    }
    // No name was ever cut short and used.
    EXPECT_EQ(Root.Read(Levels(8, "/") + "ABCD"), "a shorter name");
    EXPECT_FALSE(Root.Exists(Levels(8, "/") + "d1234567/o"));
}

// The creation is tested at once: a name that passes the existence test but cannot be
// created is reported once and asked for again; a file that never opened closes silently.
TEST_F(WholeNamesTest, FailedCreationIsReportedOnceAndAskedAgain) {
    struct Case {
        const char* Out;
        const char* Writing;
        const char* Alert;
    };
    // DOS refuses to create a name with "<" in it, though no such file exists.
    std::vector<Case> cases{{"bad<.out", "Writing C:\\BAD<.OUT", "DISK ERROR: Path not found"}};
    // A directory the user may not write; root writes every directory whatever its mode.
    fs::create_directory(Root.Host("rodir"));
    fs::permissions(Root.Host("rodir"), fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0)
        cases.push_back({"rodir/o.out", "Writing C:\\RODIR\\O.OUT", "DISK ERROR: Access denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Out);
        StartLogged("\rgood.out\r", {"docs/notes.txt", c.Out});
        SelectInput(Names);
        SelectOutput(Names);
        ASSERT_FALSE(EscPressed);
        EXPECT_EQ(std::string(Names.OutName.View()), "GOOD.OUT");
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.Alert});
        EXPECT_EQ(RowsShowing(c.Writing), 1);
        EXPECT_EQ(RowsShowing("Please enter Output file"), 1);
        CloseFiles();
        EXPECT_EQ(Alerts().size(), 1U) << "nothing more at the close";
        EXPECT_TRUE(Root.Exists("good.out"));
        fs::remove(Root.Host("good.out"));
    }
    fs::permissions(Root.Host("rodir"), fs::perms::owner_all);

    StartLogged("\x1b", {});
    SelectInput(Names);
    ASSERT_TRUE(EscPressed);
    CloseFiles();
    EXPECT_TRUE(Alerts().empty()) << "neither file was ever opened";
}

// Names given on the command line are host paths and name what the host would open;
// names typed at the prompts are DOS names and keep DOS's rules, where ".." never climbs
// out of the directory D: stands for.
class HostPathsTest : public WholeNamesTest {
protected:
    void SetUp() override {
        WholeNamesTest::SetUp();
        // Eight levels: the current directory's DOS form passes 63 characters.
        Root.Write(Levels(7, "/") + "up.txt", "one up");
        Root.Write(Levels(7, "/") + "par.txt", "one up");
        Root.Write(Levels(8, "/") + "up.txt", "here");
        Root.Write(Levels(8, "/") + "x.txt", "here");
        Root.MakeDir(Levels(8, "/") + "real/inner");
        Root.Write(Levels(8, "/") + "real/x.txt", "beside the link's target");
        fs::create_directory_symlink("real/inner", Root.Host(Levels(8, "/") + "lnk"));
    }
    // The bytes of the input as the selection opened it.
    static std::string InputRead() {
        char buffer[64];
        uint16_t got = 0;
        BlockReadFile(InFile, buffer, sizeof buffer, got);
        return std::string(buffer, got);
    }
};

TEST_F(HostPathsTest, CommandLineNamesAreWhatTheHostOpensTypedNamesKeepDosRules) {
    struct Case {
        const char* Name;
        std::vector<std::string> Params;
        std::string Keys;
        std::string Read;
        std::string Created;  // host path below the current directory
    };
    const std::vector<Case> cases{
        {"out of D: for the input", {"../up.txt", "o.res"}, "", "one up", "o.res"},
        {"a file only one up is found", {"../par.txt", "x.res"}, "", "one up", "x.res"},
        {"out of D: for the output", {"up.txt", "../sub.res"}, "", "here", "../sub.res"},
        {"back up the link's own way", {"lnk/../x.txt", "o.res"}, "", "beside the link's target", "o.res"},
        {"typed at the prompts: D:\\ is its own parent", {}, "..\\up.txt\r..\\o.res\r", "here", "o.res"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StartLogged(c.Keys, c.Params, Levels(8, "/"));
        SelectInput(Names);
        ASSERT_FALSE(EscPressed) << ::testing::PrintToString(Alerts());
        EXPECT_EQ(InputRead(), c.Read);
        // The screen names the file that was read (a long name runs on into the next row).
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += ScreenText(row);
        EXPECT_NE(screen.find("Reading " + std::string(Names.InName.View())), std::string::npos);
        SelectOutput(Names);
        ASSERT_FALSE(EscPressed) << ::testing::PrintToString(Alerts());
        EXPECT_EQ(Alerts(), std::vector<std::string>{});
        CloseFiles();
        const std::string created = Levels(8, "/") + c.Created;
        EXPECT_TRUE(Root.Exists(created));
        fs::remove(Root.Host(created));
    }
}

}  // namespace
