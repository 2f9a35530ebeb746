// Where the output lies and what it was stay safe whatever the run meets: a folder removed
// under it, a link planted in a shared folder, a run that fails while it writes in place.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"

namespace {

constexpr std::string_view SettingsQuestion = "Press Y or y to change these figures";
constexpr std::string_view Input = "Some text to keep.\r\n";

// The output's folder is removed while the run waits at the settings window: the temporary
// file went with it, and no path of it is given, only what happened.
TEST(OutputSafety, AFolderRemovedDuringTheRunIsSaidSo) {
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    dir.MakeDir("dd");
    KelvoTerminal term({.Args = {"notes.txt", "dd/out.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    std::filesystem::remove_all(dir.Host("dd"));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForScreenText("DISK ERROR: Path not found"));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(23, 1, FinalPause));
    ASSERT_TRUE(EnterEndsTheProgram(term, 1));
    const std::string told = "kelvo: the folder of " + dir.Path() +
                             "/dd/out.txt was removed during the run; the new output went with it\r\n";
    EXPECT_NE(term.Output().find(told), std::string::npos) << term.Output();
    EXPECT_EQ(term.Output().find("(deleted)"), std::string::npos) << term.Output();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
}

constexpr uid_t Nobody = 65534;
constexpr std::string_view ReplaceQuestion = " already exists. Press Y or y to replace it.";

// An output that is a link: the question keeps its words, and one line under it names the
// file the link leads to, cut within the row when the path is long.
TEST(OutputSafety, TheReplaceQuestionNamesWhereALinkLeads) {
    struct Case {
        std::string Real;  // the file the link leads to
        bool Cut;
    };
    for (const Case& c : {Case{"real.txt", false}, Case{std::string(90, 'r') + ".txt", true}}) {
        SCOPED_TRACE(c.Real);
        ScratchDir dir;
        dir.Write("notes.txt", Input);
        dir.Write(c.Real, "An earlier output.\r\n");
        ASSERT_EQ(::symlink(dir.Host(c.Real).c_str(), dir.Host("link.out").c_str()), 0);
        KelvoTerminal term({.Args = {"notes.txt", "link.out"}, .WorkingDir = dir.Path()});
        ASSERT_TRUE(term.WaitForScreenText(ReplaceQuestion));
        int row = 1;
        while (row < term.Rows() && term.RowText(row).find(ReplaceQuestion) == std::string::npos) ++row;
        const std::string line = "(a link to " + dir.Host(c.Real) + ")";
        if (c.Cut) {
            EXPECT_EQ(term.RowText(row + 1), line.substr(0, 75) + "...)");
        } else {
            EXPECT_EQ(term.RowText(row + 1), line);
        }
        term.Send("y");
        ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
        term.Send("n");
        ASSERT_TRUE(term.WaitForScreenText(FinalPause));
        ASSERT_TRUE(EnterEndsTheProgram(term));
        EXPECT_EQ(dir.Read(c.Real), Input) << "the link followed";
        // A script whose keys run out there is told the question, not the line under it.
        const ScriptedResult script =
            RunScripted({.Args = {"notes.txt", "link.out"}, .WorkingDir = dir.Path()}, "");
        EXPECT_TRUE(script.Errors.ends_with("LINK.OUT" + std::string(ReplaceQuestion) + "\n"))
            << script.Errors;
    }
}

// Another user plants a link to the running user's file in a folder open to all (sticky,
// writable by everyone): the output is refused with the alert, and the name asked for
// again; the file it leads to is not touched. Also where the kernel's own rule is off.
TEST(OutputSafety, ALinkPlantedInASharedFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link owned by another user needs root to make";
    constexpr std::string_view Private = "Root's own text.\r\n";
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    dir.Write("private.txt", Private);
    dir.MakeDir("drop");
    ASSERT_EQ(::chmod(dir.Host("drop").c_str(), 01777), 0);
    const std::string link = dir.Host("drop/out.txt");
    ASSERT_EQ(::symlink(dir.Host("private.txt").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), Nobody, Nobody), 0);

    KelvoTerminal term({.Args = {"-y", "-w", "60", "notes.txt", link}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText("DISK ERROR: Access denied"));
    EXPECT_FALSE(term.WaitForScreenText(ReplaceQuestion, 0ms)) << "nothing is offered to replace";
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForScreenText("Please enter Output file"));
    term.Send(Key::Esc);
    ASSERT_TRUE(term.WaitForScreenText(FinalPause));
    ASSERT_TRUE(EnterEndsTheProgram(term));
    EXPECT_EQ(dir.Read("private.txt"), Private);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"drop", "notes.txt", "private.txt"}));

    // With no one to ask, a filter run ends as any refused output does.
    const ScriptedResult filter = RunScripted({.Args = {"-y", "-", link}, .WorkingDir = dir.Path()}, Input);
    ASSERT_TRUE(filter.Status.has_value());
    EXPECT_TRUE(filter.Status->Exited && filter.Status->Code == 1);
    EXPECT_TRUE(filter.Errors.starts_with("kelvo: ") &&
                filter.Errors.ends_with("OUT.TXT: DISK ERROR: Access denied\n"))
        << filter.Errors;
    EXPECT_EQ(dir.Read("private.txt"), Private);
}

// A planted link anywhere on the output's way is refused too: behind a link of the user's
// own, and as a folder of the path, for a file there and for a new one.
TEST(OutputSafety, APlantedLinkOnTheWayIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link owned by another user needs root to make";
    constexpr std::string_view Private = "Root's own text.\r\n";
    ScratchDir dir;
    dir.Write("private/private.txt", Private);
    dir.MakeDir("drop");
    ASSERT_EQ(::chmod(dir.Host("drop").c_str(), 01777), 0);
    const auto plant = [&dir](const std::string& target, const char* name) {
        const std::string link = dir.Host(std::string("drop/") + name);
        return ::symlink(target.c_str(), link.c_str()) == 0 && ::lchown(link.c_str(), Nobody, Nobody) == 0;
    };
    ASSERT_TRUE(plant(dir.Host("private/private.txt"), "planted"));
    ASSERT_TRUE(plant(dir.Host("private"), "folder"));
    // The user's own link, which leads on to the planted one.
    ASSERT_EQ(::symlink(dir.Host("drop/planted").c_str(), dir.Host("drop/mine").c_str()), 0);
    for (const char* output : {"drop/mine", "drop/folder/private.txt", "drop/folder/new.txt"}) {
        SCOPED_TRACE(output);
        const ScriptedResult run =
            RunScripted({.Args = {"-y", "-", dir.Host(output)}, .WorkingDir = dir.Path()}, Input);
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_TRUE(run.Status->Exited && run.Status->Code == 1);
        EXPECT_TRUE(run.Errors.ends_with(": DISK ERROR: Access denied\n")) << run.Errors;
        EXPECT_EQ(dir.Read("private/private.txt"), Private);
        EXPECT_FALSE(std::filesystem::exists(dir.Host("private/new.txt")));
    }
}

// Written in place (another user's output in a shared folder), a run that fails puts the
// old bytes back and says so, also where TMPDIR names no folder (the system's temporary
// folder serves); with no room to keep them (a temporary folder that cannot be written),
// the output is refused and another name asked for.
TEST(OutputSafety, InPlaceTheOldBytesAreKeptOrTheOutputRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program as another user, which needs root";
    constexpr std::string_view OldOutput = "An earlier output.\r\n";
    const OtherUserProgram program(Nobody);
    enum class Temp { Room, NoRoom, Missing };
    for (const Temp tempCase : {Temp::Room, Temp::NoRoom, Temp::Missing}) {
        const bool roomForCopy = tempCase != Temp::NoRoom;
        SCOPED_TRACE(tempCase == Temp::Room     ? "a failed read"
                     : tempCase == Temp::NoRoom ? "no room for the copy"
                                                : "a TMPDIR that names no folder");
        ScratchDir dir;
        ScratchDir temp;
        dir.Write("notes.out", OldOutput);
        ASSERT_EQ(::chmod(dir.Host("notes.out").c_str(), 0666), 0);
        ASSERT_EQ(::chmod(dir.Path().c_str(), 01777), 0);
        ASSERT_EQ(::chmod(temp.Path().c_str(), roomForCopy ? 01777 : 0555), 0);
        if (const std::string why = program.CannotReach(dir.Path()); !why.empty()) GTEST_SKIP() << why;
        // A read of the process's own memory at its start fails: nothing is mapped there.
        const ScriptedResult result =
            RunScripted({.Args = {"-w", "40", "/proc/self/mem", "notes.out"},
                         .Env = {{"TMPDIR", tempCase == Temp::Missing ? temp.Path() + "/gone" : temp.Path()}},
                         .WorkingDir = dir.Path(),
                         .User = Nobody,
                         .Program = program.Path()},
                        "y\r\r");
        ASSERT_TRUE(result.Status.has_value());
        EXPECT_TRUE(result.Status->Exited && result.Status->Code == 1) << result.Errors;
        EXPECT_EQ(dir.Read("notes.out"), OldOutput);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.out"});
        EXPECT_EQ(temp.Names(), std::vector<std::string>{}) << "the copy went";
        if (roomForCopy) {
            EXPECT_NE(
                result.Errors.find(
                    "kelvo: " + dir.Path() +
                    "/notes.out is as it was: the run did not complete, and its old bytes were written back\n"),
                std::string::npos)
                << result.Errors;
        } else {
            EXPECT_NE(result.Errors.find(
                          "NOTES.OUT: no room to keep a copy of it, so it is not written in place\n"),
                      std::string::npos)
                << result.Errors;
            EXPECT_NE(result.Output.find("Please enter Output file"), std::string::npos) << result.Output;
        }
    }
}

}  // namespace
