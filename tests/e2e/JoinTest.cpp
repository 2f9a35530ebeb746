// Join mode (-j): hard-wrapped lines refilled into paragraphs in every kind of run, the
// settings window starting from the mode's own indent of 0, with UTF-8 counted in columns.

#include <string>

#include "DialogSteps.h"

namespace {

using namespace dialogs_e2e;

// The text with CR LF line ends.
std::string FromLf(std::string_view text) {
    std::string dos;
    for (const char c : text) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return dos;
}

// A reply wrapped at 40 columns: a paragraph with its first line indented, a nested quote
// and a list.
constexpr std::string_view Wrapped =
    "  The figures for the third quarter came\r\n"
    "in late, but they are in.\r\n"
    "\r\n"
    "> Can you send them before Friday?\r\n"
    "> > And the notes too.\r\n"
    "- sales\r\n"
    "- costs, with the travel of the\r\n"
    "  whole team\r\n";

// The same at line length 30, indent 0: each paragraph's breaks chosen together, so that
// the quote ends with two words, not one.
constexpr std::string_view WrappedRefilled =
    "  The figures for the third\r\n"
    "quarter came in late, but they\r\n"
    "are in.\r\n"
    "\r\n"
    "> Can you send them\r\n"
    "> before Friday?\r\n"
    "> > And the notes too.\r\n"
    "- sales\r\n"
    "- costs, with the travel of\r\n"
    "  the whole team\r\n";

TEST(Join, TheSettingsWindowOffersIndentZeroAndTheOutputIsTheRefill) {
    ScratchDir dir;
    dir.Write("reply.txt", Wrapped);
    KelvoTerminal term({.Args = {"-j", "reply.txt"}, .WorkingDir = dir.Path()});
    ASSERT_TRUE(WaitForState(term, ScreenState()
                                       .At(9, 18, "The present line length is   75.")
                                       .At(10, 18, "The present paragraph indent is  0 spaces.")));
    term.Send("Y");
    ASSERT_TRUE(WaitForState(term, ScreenState().At(13, 33, "length:  75 ").Cursor(13, 42)));
    term.Send(Key::Del);
    term.Send(Key::Del);
    term.Send("30");
    term.Send(Key::Enter);
    // The indent's field offers the mode's own 0.
    ASSERT_TRUE(WaitForState(term, ScreenState().At(15, 33, "(1-10):  0 ").Cursor(15, 42)));
    term.Send(Key::Enter);
    ASSERT_TRUE(WaitForState(term, ScreenState().At(21, 36, "Finished!").Row(23, std::string(FinalPause))));
    EXPECT_TRUE(EndsAtPause(term));
    EXPECT_EQ(dir.Read("reply.out"), std::string(WrappedRefilled));
}

TEST(Join, AScriptedRunRefillsWithTheFiguresGiven) {
    ScratchDir dir;
    dir.Write("reply.txt", Wrapped);
    // -i 2 indents every paragraph after the first, list items and quotes too.
    const ScriptedResult run =
        RunScripted({.Args = {"--join", "-w", "30", "-i", "2", "reply.txt"}, .WorkingDir = dir.Path()}, "\r");
    ASSERT_TRUE(run.Status.has_value()) << run.Output;
    EXPECT_EQ(run.Status->Code, 0) << run.Errors;
    EXPECT_EQ(dir.Read("reply.out"),
              "  The figures for the third\r\n"
              "quarter came in late, but they\r\n"
              "are in.\r\n"
              "\r\n"
              ">   Can you send them\r\n"
              "> before Friday?\r\n"
              "> >   And the notes too.\r\n"
              "  - sales\r\n"
              "  - costs, with the travel of\r\n"
              "  the whole team\r\n");
}

// The first fit leaves the quote's last word alone; without a line length each paragraph is
// one line. Either asks for join mode by itself.
TEST(Join, GreedyKeepsTheFirstFitAndUnwrapGivesAParagraphALine) {
    const ScriptedResult greedy = RunScripted({.Args = {"--greedy", "-w", "30", "-"}}, Wrapped);
    ASSERT_TRUE(greedy.Status.has_value());
    EXPECT_EQ(greedy.Status->Code, 0) << greedy.Errors;
    EXPECT_EQ(greedy.Output,
              "  The figures for the third\r\n"
              "quarter came in late, but they\r\n"
              "are in.\r\n"
              "\r\n"
              "> Can you send them before\r\n"
              "> Friday?\r\n"
              "> > And the notes too.\r\n"
              "- sales\r\n"
              "- costs, with the travel of\r\n"
              "  the whole team\r\n");
    const ScriptedResult unwrapped = RunScripted({.Args = {"--unwrap", "-w", "11", "-"}}, LfOnly(Wrapped));
    ASSERT_TRUE(unwrapped.Status.has_value());
    EXPECT_EQ(unwrapped.Status->Code, 0) << unwrapped.Errors;
    EXPECT_EQ(unwrapped.Output,
              "  The figures for the third quarter came in late, but they are in.\n"
              "\n"
              "> Can you send them before Friday?\n"
              "> > And the notes too.\n"
              "- sales\n"
              "- costs, with the travel of the whole team\n");
}

TEST(Join, AFilterRunRefillsLfOnlyTextThroughTheStandardStreams) {
    // An LF and no CR: the LF-only form, found from the input, and written back in it.
    const ScriptedResult run = RunScripted({.Args = {"-j", "-w", "60", "-"}}, LfOnly(Wrapped));
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    EXPECT_EQ(run.Output,
              "  The figures for the third quarter came in late, but they\n"
              "are in.\n"
              "\n"
              "> Can you send them before Friday?\n"
              "> > And the notes too.\n"
              "- sales\n"
              "- costs, with the travel of the whole team\n");
}

TEST(Join, WithUtf8EveryLengthIsInColumns) {
    // Accented letters a column each, CJK two, a combining mark none; a wide character that
    // would pass the line starts the next.
    const std::string text =
        "Voil\xc3\xa0 l'\xc3\xa9t\xc3\xa9 d\xc3\xa9j\xc3\xa0\n"
        "fini, ne\xcc\x81 ici.\n"
        "\n"
        "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6"
        "\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\n";
    const ScriptedResult run = RunScripted({.Args = {"-j", "-u", "-w", "11", "-"}}, text);
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 0) << run.Errors;
    EXPECT_EQ(run.Output,
              "Voil\xc3\xa0 l'\xc3\xa9t\xc3\xa9\n"
              "d\xc3\xa9j\xc3\xa0 fini,\n"
              "ne\xcc\x81 ici.\n"
              "\n"
              "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\n"
              "\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\n"
              "\xe5\xad\x97\xe6\xbc\xa2\n");
}

// The texts developers refill most, as a filter from an editor would take them: a shell
// comment keeps its marks, a block comment its stars and its first and last lines,
// Markdown its heading, fence, table and rule, a URL stays whole, and a mail its signature
// and its two blanks behind each sentence.
TEST(Join, CommentsMarkdownAndMailStayWhole) {
    struct Case {
        const char* Name;
        std::string Input;
        std::string Output;
    };
    const Case cases[] = {
        {"shell", "#!/bin/sh\n# Copies the site to the host and keeps\n# seven copies.\nset -eu\n",
         "#!/bin/sh\n# Copies the site to the host\n# and keeps seven copies.\nset -eu\n"},
        {"block comment", "/*\n * The ring keeps the last samples of\n * each channel.\n */\nint x;\n",
         "/*\n * The ring keeps the last\n * samples of each channel.\n */\nint x;\n"},
        {"line comments", "// Returns the sample at i, or -1\n// when there is none.\n",
         "// Returns the sample at i, or\n// -1 when there is none.\n"},
        {"Markdown",
         "## Installing\nRun the script:\n```sh\n./install.sh --prefix ~/.local\n```\n| a | b |\n|---|---|\n"
         "---\nSee https://example.org/a/long/path/to/the/page for more.\n",
         "## Installing\nRun the script:\n```sh\n./install.sh --prefix ~/.local\n```\n| a | b |\n|---|---|\n"
         "---\nSee\nhttps://example.org/a/long/path/to/the/page\nfor more.\n"},
        {"mail",
         "Here they are.  The totals are\non the second tab.\nBest,\nAnn\n-- \nAnn Example\nAccounts\n",
         "Here they are.  The totals are\non the second tab.  Best, Ann\n-- \nAnn Example\nAccounts\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool dos : {false, true}) {
            const std::string input = dos ? FromLf(c.Input) : c.Input;
            const ScriptedResult run = RunScripted({.Args = {"-j", "-w", "30"}}, input);
            ASSERT_TRUE(run.Status && run.Status->Exited) << run.Errors;
            EXPECT_EQ(run.Status->Code, 0) << run.Errors;
            EXPECT_EQ(run.Output, dos ? FromLf(c.Output) : c.Output) << (dos ? "DOS text" : "Unix text");
        }
    }
}

}  // namespace
