#include "engine/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ReflowModel.h"
#include "ScratchDir.h"
#include "TestMachine.h"
#include "dialogs/FileSelection.h"
#include "dos/DirScan.h"
#include "engine/FilterRun.h"
#include "platform/machine/Machine.h"

namespace {

std::string AllRows() {
    std::string screen;
    for (int row = 1; row <= ScreenRows; ++row) screen += ScreenText(row) + "\n";
    return screen;
}

uint8_t AttrAt(int column, int row) { return TheMachine().Video.AttrAt(column, row); }

const std::string Stars(80, '*');

TEST(ShowBannerTest, StarRowsAndTheCentredTitle) {
    FreshMachine();
    ShowBanner("Kelvo: Text Reformatter");
    EXPECT_EQ(ScreenText(1), Stars);
    EXPECT_EQ(ScreenText(3), Stars);
    // 57 blanks around the 23 characters, the odd one on the right.
    EXPECT_EQ(ScreenText(2), std::string(28, ' ') + "Kelvo: Text Reformatter" + std::string(29, ' '));
    EXPECT_EQ(AttrAt(28, 2), 7 + 8) << "the blanks with the intensity bit";
    EXPECT_EQ(AttrAt(29, 2), 7) << "the title in CurrentAttr";
    EXPECT_EQ(AttrAt(80, 2), 15);
    EXPECT_EQ(AttrAt(1, 1), 7);
    EXPECT_EQ(TheMachine().Con.WhereX(), 1);
    EXPECT_EQ(TheMachine().Con.WhereY(), 4);
}

TEST(ShowBannerTest, LongTitleIsCutToTheRow) {
    FreshMachine();
    CurrentAttr = 0x1E;
    const std::string title = std::string(80, 'T') + "cut";
    ShowBanner(title);
    EXPECT_EQ(ScreenText(2), std::string(80, 'T'));
    EXPECT_EQ(CurrentAttr, 0x16) << "the intensity bit is cleared for the banner";
    EXPECT_EQ(AttrAt(1, 2), 0x16);
}

class ProgramRunTest : public ::testing::Test {
protected:
    ScratchDir Dir;
};

TEST_F(ProgramRunTest, WholeRunWithTheInputOnTheCommandLine) {
    std::string input;
    for (int i = 0; i < 400; ++i) {
        input += "A paragraph with enough words in it to need a break somewhere along it.\r\n";
    }
    Dir.Write("notes.txt", input);
    // n keeps the figures 75 and 5; Enter answers the final pause.
    FreshMachine({.Keys = "n\r", .Params = {"notes.txt"}, .HostRoot = Dir.Path()});
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Difference(Dir.Read("notes.out").value_or(""), ReflowModel(input, 75, 5)), "");
    EXPECT_EQ(ScreenText(21, 36, 44), "Finished!") << AllRows();
    EXPECT_EQ(AttrAt(36, 21), 7 | 8);
    EXPECT_EQ(ScreenText(23, 1, 21), "Press Enter to go on.");
    EXPECT_EQ(AttrAt(1, 23), 7) << "back to the start attribute";
}

TEST_F(ProgramRunTest, EscAtTheInputPromptSkipsTheRun) {
    FreshMachine({.Keys = "\x1b\r", .HostRoot = Dir.Path()});
    EXPECT_EQ(RunProgram(), 0);
    const std::string screen = AllRows();
    EXPECT_NE(screen.find("Please enter Input file"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Finished!"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("present line length"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press Enter to go on."), std::string::npos) << screen;
}

TEST_F(ProgramRunTest, EscAfterTheInputWasChosenSkipsTheRunToo) {
    const std::string input = "Some text that would be reflowed.\r\n";
    Dir.Write("notes.txt", input);
    const struct {
        const char* Keys;
        std::vector<std::string> Params;
        bool OutputCreated;  // by the selection: a file under a temporary name
    } cases[] = {
        {"notes.txt\r\x1b\r", {}, false},  // Esc at the output prompt
        {"\x1b\r", {"notes.txt"}, true},   // Esc at the settings question
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Keys);
        std::filesystem::remove(Dir.Host("notes.out"));
        FreshMachine({.Keys = c.Keys, .Params = c.Params, .HostRoot = Dir.Path()});
        EXPECT_EQ(RunProgram(), 0);
        const std::string screen = AllRows();
        EXPECT_EQ(screen.find("Finished!"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Press Enter to go on."), std::string::npos) << screen;
        // What the selection created takes its name only when the run closes it, so it is
        // not there, and goes with the machine; nothing was read or written.
        EXPECT_FALSE(Dir.Exists("notes.out"));
        const auto entries = [&] {
            return std::distance(std::filesystem::directory_iterator(Dir.Path()), {});
        };
        EXPECT_EQ(entries(), c.OutputCreated ? 2 : 1);
        RemoveMachine();
        EXPECT_EQ(entries(), 1);
        EXPECT_EQ(Dir.Read("notes.txt"), input);
    }
}

TEST_F(ProgramRunTest, GivenFiguresTakeTheDialogsPlace) {
    std::string input;
    for (int i = 0; i < 40; ++i) input += "Words that the given figures break at another place than 75.\r\n";
    Dir.Write("notes.txt", input);
    const struct {
        std::optional<int16_t> Length;
        std::optional<uint16_t> Indent;
        std::size_t WantLength, WantIndent;
    } cases[] = {{60, 2, 60, 2}, {30, {}, 30, 5}, {{}, 0, 75, 0}, {11, 10, 11, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.WantLength << "/" << c.WantIndent);
        std::filesystem::remove(Dir.Host("notes.out"));
        // Only the final pause's Enter: a settings window would have taken it.
        FreshMachine({.Keys = "\r",
                      .Params = {"notes.txt"},
                      .HostRoot = Dir.Path(),
                      .Options = {.LineLength = c.Length, .IndentSize = c.Indent}});
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(
            Difference(Dir.Read("notes.out").value_or(""), ReflowModel(input, c.WantLength, c.WantIndent)),
            "");
    }
}

TEST_F(ProgramRunTest, UnixTextReflowsAsItsDosFormWithLfLineEnds) {
    // Several blocks of the filter's buffer, with empty lines, blank runs and words longer
    // than a line, so that line ends fall on every kind of block boundary.
    std::mt19937 random(14);
    std::string unixText;
    while (unixText.size() < 200000) {
        const auto kind = random() % 10;
        if (kind == 0) unixText += '\n';
        else if (kind == 1) unixText += std::string(random() % 90 + 1, 'w');
        else unixText += std::string(random() % 9 + 1, "abcdefgh"[random() % 8]);
        unixText += random() % 4 == 0 ? '\n' : ' ';
    }
    std::string dosText;
    for (const char c : unixText) dosText += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Dir.Write("unix.txt", unixText);
    Dir.Write("dos.txt", dosText);

    FreshMachine({.Keys = "\r",
                  .Params = {"dos.txt", "dos.out"},
                  .HostRoot = Dir.Path(),
                  .Options = {.LineLength = 60}});
    ASSERT_EQ(RunProgram(), 0);
    FreshMachine({.Keys = "\r",
                  .Params = {"unix.txt", "unix.out"},
                  .HostRoot = Dir.Path(),
                  .Options = {.Form = TextForm::Unix, .LineLength = 60}});
    ASSERT_EQ(RunProgram(), 0);

    const std::string dosOut = Dir.Read("dos.out").value_or("");
    ASSERT_EQ(Difference(dosOut, ReflowModel(dosText, 60, 5)), "");
    std::string expected;
    for (std::size_t i = 0; i < dosOut.size(); ++i) {
        if (!(dosOut[i] == '\r' && i + 1 < dosOut.size() && dosOut[i + 1] == '\n')) expected += dosOut[i];
    }
    EXPECT_EQ(Difference(Dir.Read("unix.out").value_or(""), expected), "");
    EXPECT_EQ(Dir.Read("unix.txt"), unixText);
}

// Two runs in one process, as the host starts them: a machine installed for each and nothing
// else reset, so the second run starts from whatever the first one left but its own start.
TEST_F(ProgramRunTest, ASecondRunInTheProcessStartsFromScratch) {
    std::string input;
    for (int i = 0; i < 300; ++i) input += "Words of a paragraph that the run breaks into lines of 75.\r\n";
    Dir.Write("notes.txt", input);
    Dir.Write("unix.txt", "Hard-wrapped\nlines to join.\n\nAnother.\n");
    const std::string root = Dir.Path();
    // The run that is checked, with the output named by default and the figures kept with
    // n: what it shows, what it writes and the program-wide state it ends with, of which it
    // sets some (the globals, the files) and leaves the rest as it found it (the list).
    struct Outcome {
        ScreenCells Screen;
        std::string Output;
        std::string State;
    };
    const auto checkedRun = [&] {
        std::filesystem::remove(Dir.Host("notes.out"));
        InstallMachine(TestMachineConfig({.Keys = "n\r", .Params = {"notes.txt"}, .HostRoot = root}));
        EXPECT_EQ(RunProgram(), 0);
        std::ostringstream state;
        state << "Status " << int{Status} << ", Esc " << EscPressed << ", extended " << ExtendedKey
              << ", attribute " << int{CurrentAttr} << ", colours " << int{ListColor} << "/" << int{EditColor}
              << "; list " << DirCount << " " << ListPath.View() << " " << SortKey << " " << SearchError
              << " " << DirList[1].Name.View() << "; files " << InFile.Name.View() << " " << InFile.Open
              << " " << OutFile.Name.View() << " " << OutFile.Open;
        return Outcome{VisibleCells(), Dir.Read("notes.out").value_or(""), state.str()};
    };
    FreshMachine();
    const Outcome fresh = checkedRun();
    ASSERT_EQ(Difference(fresh.Output, ReflowModel(input, 75, 5)), "");

    const std::string F2 = "\x1bOQ";
    const std::string Del = "\x1b[3~";
    struct {
        const char* Name;  // what the first run leaves
        int (*Program)();
        TestMachineOptions Options;
        const char* Written;  // the file the first run writes, if any
        bool Temporary;       // it leaves a created output under its temporary name
    } firstRuns[] = {
        {"a file picked from the list sorted by size, then Esc at the output prompt",
         RunProgram,
         {.Keys = "\r" + F2 + "c\r\x1b\r", .HostRoot = root},
         nullptr,
         false},
        {"Esc at the settings question, the output under its temporary name",
         RunProgram,
         {.Keys = "\x1b\r", .Params = {"notes.txt", "esc.out"}, .HostRoot = root},
         nullptr,
         true},
        {"figures typed in the settings window, 40 and no indent",
         RunProgram,
         {.Keys = "y" + Del + Del + "40\r" + Del + "0\r\r",
          .Params = {"notes.txt", "typed.out"},
          .HostRoot = root},
         "typed.out",
         false},
        {"the preview of a join run, shown while the figures were kept",
         RunProgram,
         {.Keys = "y\r\r\r",
          .Params = {"notes.txt", "preview.out"},
          .HostRoot = root,
          .Options = {.Join = true, .Preview = true}},
         "preview.out",
         false},
        {"no memory for the buffers",
         RunProgram,
         {.Keys = "\r", .HeapSizeBytes = 400, .HostRoot = root},
         nullptr,
         false},
        {"a join run of LF-only text with its own figures",
         RunProgram,
         {.Keys = "\r",
          .Params = {"unix.txt", "unix.out"},
          .HostRoot = root,
          .Options = {.Form = TextForm::Unix, .LineLength = 20, .IndentSize = 0, .Join = true}},
         "unix.out",
         false},
        {"a filter run of LF-only text found in the input",
         RunFilter,
         {.Params = {"unix.txt", "filter.out"},
          .HostRoot = root,
          .Options = {.Form = TextForm::Found, .LineLength = 30},
          .Settings = {.FilterRun = true}},
         "filter.out",
         false},
    };
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Path())) {
            count += entry.path().filename().string().front() == '.' ? 1 : 0;
        }
        return count;
    };
    for (auto& first : firstRuns) {
        SCOPED_TRACE(first.Name);
        InstallMachine(TestMachineConfig(std::move(first.Options)));
        first.Program();
        if (first.Written != nullptr) {
            EXPECT_NE(Dir.Read(first.Written).value_or(""), "");
        }
        EXPECT_EQ(temporaries(), first.Temporary ? 1 : 0);
        const Outcome second = checkedRun();
        EXPECT_EQ(second.Screen, fresh.Screen) << AllRows();
        EXPECT_EQ(Difference(second.Output, fresh.Output), "");
        EXPECT_EQ(second.State, fresh.State);
        EXPECT_EQ(temporaries(), 0) << "the first run's temporary output goes with its machine";
    }
}

// A mode switched at the settings window runs as if the command line had given it: the
// output, the end-of-run counts of what was dropped and the screen are those of that run.
TEST_F(ProgramRunTest, ModesSwitchedAtTheSettingsWindowRunAsIfGiven) {
    const std::string f3 = "\x1bOR";
    const std::string f4 = "\x1bOS";
    const std::string f5 = "\x1b[15~";
    // Hard-wrapped, with letters past ASCII and a byte that is not UTF-8, so that every mode
    // writes and drops otherwise.
    std::string input;
    for (int i = 0; i < 300; ++i) {
        input += "Caf\u00E9 notes wrapped by hand, line " + std::to_string(i) +
                 (i % 7 == 6 ? ".\xFF\r\n\r\n" : "\r\n");
    }
    Dir.Write("notes.txt", input);
    const RunOptions utf8{.Utf8 = true, .Preview = true};
    struct Case {
        const char* Name;
        RunOptions Given;
        std::string Keys;
        RunOptions AsIf;  // the run the keys make of it
    };
    const std::vector<Case> cases{
        {"F3 joins", utf8, f3, {.Join = true, .Utf8 = true}},
        {"F3 leaves join mode", {.Join = true, .Utf8 = true, .Preview = true}, f3, {.Utf8 = true}},
        {"F4 reads bytes", utf8, f4, {}},
        {"F3, F4 and F5", utf8, f3 + f4 + f5, {.Join = true, .Fill = JoinFill::Greedy}},
        {"F3 and figures typed",
         utf8,
         f3 + "y\x1b[3~\x1b[3~50\r\x1b[3~2\r",
         {.LineLength = 50, .IndentSize = 2, .Join = true, .Utf8 = true}},
    };
    const auto run = [&](TestMachineOptions options) {
        options.Params = {"notes.txt", "notes.out"};
        options.HostRoot = Dir.Path();
        options.Keys += options.Options.LineLength ? "\r" : "\r\r";
        FreshMachine(std::move(options));
        RunProgram();
        std::ostringstream outcome;
        outcome << "dropped " << TheMachine().Dropped.Letters << " letters, " << TheMachine().Dropped.NotUtf8
                << " bytes\n"
                << ScreenText(21) << "\n"
                << Dir.Read("notes.out").value_or("(none)");
        std::filesystem::remove(std::filesystem::path(Dir.Path()) / "notes.out");
        return outcome.str();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string switched = run({.Keys = c.Keys, .Options = c.Given});
        const std::string given = run({.Options = c.AsIf});
        EXPECT_EQ(switched, given);
        EXPECT_NE(switched.find("Finished!"), std::string::npos) << switched.substr(0, 200);
    }
    // Esc after a switch: nothing is written.
    FreshMachine({.Keys = f3 + "\x1b\r",
                  .Params = {"notes.txt", "notes.out"},
                  .HostRoot = Dir.Path(),
                  .Options = utf8});
    RunProgram();
    EXPECT_FALSE(Dir.Read("notes.out").has_value());
    EXPECT_NE(AllRows().find("NOTES.OUT was not written."), std::string::npos) << AllRows();
}

TEST_F(ProgramRunTest, WithoutMemoryForTheBuffersNothingIsAsked) {
    FreshMachine({.Keys = "\r", .HeapSizeBytes = 400, .HostRoot = Dir.Path()});
    // The start attribute is read from the cell under the cursor, without its blink bit.
    TheMachine().Video.Poke(1, 0x9E);
    EXPECT_EQ(RunProgram(), 0);
    const std::string screen = AllRows();
    EXPECT_NE(screen.find("Not enough memory to run."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Please enter Input file"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Finished!"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press Enter to go on."), std::string::npos) << screen;
    EXPECT_EQ(AttrAt(1, 1), 0x16) << "0x9E without blink, then without intensity";
}

}  // namespace
