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

}  // namespace
