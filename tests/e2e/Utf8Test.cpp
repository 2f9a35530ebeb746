// UTF-8 text, the default reading: its letters kept, every length counted in display
// columns, in a terminal run, a scripted run and a filter run, in either text form.

#include <string>
#include <vector>

#include "Harness.h"

namespace {

// Twenty columns a line: the accented letters take one each, the ideographs two, the
// combining mark none, and the ideograph that would pass the length begins the next line.
constexpr std::string_view Input =
    "Ça va très bien, merci beaucoup.\r\n"
    "漢字かな交じり文の例です\r\n"
    "e\u0301te\u0301 ou\r\n";
constexpr std::string_view Output =
    "Ça va très bien, \r\n"
    "merci beaucoup.\r\n"
    "  漢字かな交じり文の\r\n"
    "例です\r\n"
    "  e\u0301te\u0301 ou\r\n";

TEST(Utf8Text, ATerminalRunCountsColumns) {
    ScratchDir dir;
    dir.Write("notes.txt", Input);
    KelvoTerminal term({.Args = {"-u", "-w", "20", "-i", "2", "notes.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(term.WaitForScreenText("Finished!"));
    ASSERT_TRUE(term.WaitForScreenText("Press Enter to go on."));
    term.Send(Key::Enter);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 0);
    EXPECT_EQ(dir.Read("notes.out"), std::string(Output));
}

TEST(Utf8Text, ScriptedRunsKeepTheLettersUnlessAskedForBytes) {
    ScratchDir dir;
    dir.Write("notes.txt", LfOnly(Input));
    // Found to be LF-only text, and written so; -u is still taken, and changes nothing.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-w20", "-i2", "notes.txt"},
                                                 {"--utf8", "-y", "-w20", "-i2", "notes.txt"}}) {
        const ScriptedResult kept = RunScripted({.Args = args, .WorkingDir = dir.Path()}, "\r");
        ASSERT_TRUE(kept.Status && kept.Status->Exited) << kept.Output;
        EXPECT_EQ(kept.Status->Code, 0) << kept.Errors;
        EXPECT_EQ(kept.Errors, "");
        EXPECT_EQ(dir.Read("notes.out"), LfOnly(Output));
    }

    const ScriptedResult dropped =
        RunScripted({.Args = {"--ascii", "-y", "-w20", "-i2", "notes.txt"}, .WorkingDir = dir.Path()}, "\r");
    ASSERT_TRUE(dropped.Status && dropped.Status->Exited) << dropped.Output;
    EXPECT_EQ(
        dropped.Errors,
        "kelvo: 16 UTF-8 letters were dropped: bytes from 128 up do not pass, so the output holds ASCII only; "
        "--utf8 keeps them\n");
    EXPECT_EQ(dir.Read("notes.out"), "a va trs bien, \nmerci beaucoup.\n  \n  ete ou\n");
}

TEST(Utf8Text, AFilterRunInEitherTextForm) {
    for (const bool lfOnly : {false, true}) {
        const std::string input = lfOnly ? LfOnly(Input) : std::string(Input);
        const ScriptedResult run = RunScripted({.Args = {"-u", "-w", "20", "-i", "2", "-"}}, input);
        ASSERT_TRUE(run.Status && run.Status->Exited) << run.Errors;
        EXPECT_EQ(run.Status->Code, 0) << run.Errors;
        EXPECT_EQ(run.Output, lfOnly ? LfOnly(Output) : std::string(Output)) << (lfOnly ? "LF" : "CR LF");
        EXPECT_EQ(run.Errors, "");
    }
}

}  // namespace
