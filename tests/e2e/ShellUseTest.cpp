// The program as a shell and an editor user reaches for it: text on standard input with no
// INPUT named is the text, keys come from there only with --keys or an INPUT, UTF-8 is the
// reading unless --ascii, a text with no CR ends its lines with LF alone, -NUMBER is the
// line length, and KELVO_OPTIONS holds one's own defaults.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"

namespace {

// Hard-wrapped LF-only text, as a README or a mail holds it, and the same refilled to 25.
constexpr std::string_view Wrapped =
    "The quick brown fox jumps over the lazy\n"
    "dog, and the dog does not mind at all.\n"
    "\n"
    "A second paragraph.\n";
constexpr std::string_view WrappedRefilled =
    "The quick brown fox jumps\n"
    "over the lazy dog, and\n"
    "the dog does not mind\n"
    "at all.\n"
    "\n"
    "A second paragraph.\n";

bool Succeeded(const ScriptedResult& run) {
    return run.Status && run.Status->Exited && run.Status->Code == 0;
}

// A pipe with no "-" is a filter run: the text comes back reflowed on standard output, and
// nothing else happens, whatever the text says. A line of it that names a file in the
// folder, or looks like an answer, is text.
TEST(ShellUse, APipeWithNoInputNamedIsAFilterRun) {
    ScratchDir dir;
    dir.Write("notes.txt", std::string(Wrapped));
    const std::string keysLike = "notes.txt\nThe quick text\nyes, this is fine\n";
    for (const bool join : {true, false}) {
        SCOPED_TRACE(join ? "-j" : "every line a paragraph");
        std::vector<std::string> args = {"-w", "60"};
        if (join) args.push_back("-j");
        const ScriptedResult run = RunScripted({.Args = args, .WorkingDir = dir.Path()}, keysLike);
        ASSERT_TRUE(Succeeded(run)) << run.Errors;
        EXPECT_EQ(run.Output, join ? "notes.txt The quick text yes, this is fine\n"
                                   : "notes.txt\n     The quick text\n     yes, this is fine\n");
        EXPECT_EQ(run.Errors, "");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
        EXPECT_EQ(dir.Read("notes.txt"), std::string(Wrapped));
    }
    // -NUMBER is the line length, as -w gives it.
    const ScriptedResult narrow = RunScripted({.Args = {"-j", "-25"}, .WorkingDir = dir.Path()}, Wrapped);
    ASSERT_TRUE(Succeeded(narrow)) << narrow.Errors;
    EXPECT_EQ(narrow.Output, WrappedRefilled);
    const ScriptedResult dash = RunScripted({.Args = {"-25", "-j", "-"}, .WorkingDir = dir.Path()}, Wrapped);
    EXPECT_EQ(dash.Output, WrappedRefilled);
}

// kelvo -j -w 40 < notes.txt > notes.new, at a terminal: nothing is drawn on it, and the
// new file holds the text.
TEST(ShellUse, RedirectedFromAndToFiles) {
    ScratchDir dir;
    dir.Write("notes.txt", std::string(Wrapped));
    KelvoTerminal term({.Args = {"-j", "-w", "25"},
                        .WorkingDir = dir.Path(),
                        .StdinFrom = "notes.txt",
                        .StdoutTo = "notes.new"});
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited);
    EXPECT_EQ(status->Code, 0);
    EXPECT_EQ(dir.Read("notes.new"), std::string(WrappedRefilled));
    EXPECT_EQ(dir.Read("notes.txt"), std::string(Wrapped));
    EXPECT_EQ(term.Output(), "") << "nothing drawn, nothing said";
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"notes.new", "notes.txt"}));
}

// Keys on standard input: asked for by --keys without INPUT, as ever with one.
TEST(ShellUse, KeysComeFromStandardInputWithKeysOrAnInput) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\n");
    // Enter on the empty field opens the picker, and Esc there quits.
    const ScriptedResult picker = RunScripted({.Args = {"--keys"}, .WorkingDir = dir.Path()}, "\r\x1b");
    ASSERT_TRUE(Succeeded(picker)) << picker.Errors;
    EXPECT_NE(picker.Output.find("Please enter Input file"), std::string::npos) << picker.Output;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
    // A name typed at the prompt, with --keys behind the names too.
    const ScriptedResult typed =
        RunScripted({.Args = {"-w", "30", "--keys"}, .WorkingDir = dir.Path()}, "notes.txt\r\r");
    ASSERT_TRUE(Succeeded(typed)) << typed.Errors;
    EXPECT_EQ(dir.Read("notes.out"), "Some text.\n");
    // With an INPUT the keys are standard input's, --keys or not.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-y", "notes.txt"}, {"--keys", "-y", "notes.txt"}}) {
        dir.Write("notes.out", "old");
        const ScriptedResult named = RunScripted({.Args = args, .WorkingDir = dir.Path()}, "n\r");
        ASSERT_TRUE(Succeeded(named)) << named.Errors;
        EXPECT_NE(named.Output.find("Finished!"), std::string::npos) << named.Output;
        EXPECT_EQ(dir.Read("notes.out"), "Some text.\n");
    }
    // "$FILE" with FILE unset names no file, and never makes the text keys.
    const ScriptedResult empty =
        RunScripted({.Args = {""}, .WorkingDir = dir.Path()}, "notes.txt\nnew.txt\n\r");
    ASSERT_TRUE(empty.Status && empty.Status->Exited);
    EXPECT_EQ(empty.Status->Code, 2);
    EXPECT_EQ(empty.Errors, "kelvo: an empty file name names no file (see kelvo --help)\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"notes.out", "notes.txt"}));
    // A filter run reads no keys: --keys with a "-" is a mistake in the command line.
    const ScriptedResult both = RunScripted({.Args = {"--keys", "-"}, .WorkingDir = dir.Path()}, "text\n");
    ASSERT_TRUE(both.Status && both.Status->Exited);
    EXPECT_EQ(both.Status->Code, 2);
    EXPECT_EQ(both.Output, "");
}

// Text typed at the terminal into a filter run ends at the first Ctrl-D, as the end of the
// input: the look at its first block for the text form has met that end already.
TEST(ShellUse, TextTypedAtTheTerminalEndsAtOneCtrlD) {
    KelvoTerminal term({.Args = {"-j", "-"}});
    term.Send("typed at the\rterminal\r");
    ASSERT_TRUE(term.WaitForScreenText("terminal"));
    term.Send("\x04");
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status && status->Exited) << "still reading after one Ctrl-D";
    EXPECT_EQ(status->Code, 0);
    EXPECT_TRUE(term.WaitForScreenText("typed at the terminal"));
}

// UTF-8 is the reading: letters kept, bytes that are not UTF-8 dropped and counted on
// standard error; --ascii drops every byte from 128 up, as ever, and says so.
TEST(ShellUse, Utf8TextIsKeptUnlessAsciiIsAskedFor) {
    ScratchDir dir;
    const std::string text = "Caf\xC3\xA9 na\xC3\xAFve\xFF, \xE6\xBC\xA2\xE5\xAD\x97 ok\xE2\x82\n";
    dir.Write("notes.txt", text);
    const ScriptedResult utf8 = RunScripted({.WorkingDir = dir.Path()}, text);
    ASSERT_TRUE(Succeeded(utf8)) << utf8.Errors;
    EXPECT_EQ(utf8.Output, "Caf\xC3\xA9 na\xC3\xAFve, \xE6\xBC\xA2\xE5\xAD\x97 ok\n");
    EXPECT_EQ(utf8.Errors, "kelvo: -: 3 bytes that are not UTF-8 were dropped\n");

    // In a run on a named file, the file is named, as the user named it.
    const ScriptedResult named =
        RunScripted({.Args = {"-w", "60", "notes.txt"}, .WorkingDir = dir.Path()}, "");
    ASSERT_TRUE(Succeeded(named)) << named.Errors;
    EXPECT_EQ(dir.Read("notes.out"), "Caf\xC3\xA9 na\xC3\xAFve, \xE6\xBC\xA2\xE5\xAD\x97 ok\n");
    EXPECT_EQ(named.Errors, "kelvo: notes.txt: 3 bytes that are not UTF-8 were dropped\n");
    const ScriptedResult one = RunScripted({.Args = {"-"}}, "a\xC0 b\n");
    EXPECT_EQ(one.Errors, "kelvo: -: 1 byte that is not UTF-8 was dropped\n");

    const ScriptedResult ascii = RunScripted({.Args = {"--ascii"}, .WorkingDir = dir.Path()}, text);
    ASSERT_TRUE(Succeeded(ascii)) << ascii.Errors;
    EXPECT_EQ(ascii.Output, "Caf nave,  ok\n");
    EXPECT_TRUE(ascii.Errors.starts_with("kelvo: 4 UTF-8 letters were dropped")) << ascii.Errors;
    // Text in a code page whose letters are no UTF-8 comes out as the reflow of bytes
    // writes it, the bytes counted.
    const std::string cp437 =
        "Gr\x81\xE1"
        "e aus K\x94ln und M\x81nchen\n";
    const ScriptedResult codePage = RunScripted({.Args = {"-w", "20"}}, cp437);
    const ScriptedResult codePageAscii = RunScripted({.Args = {"--ascii", "-w", "20"}}, cp437);
    EXPECT_EQ(codePage.Output, codePageAscii.Output);
    EXPECT_EQ(codePage.Errors, "kelvo: -: 4 bytes that are not UTF-8 were dropped\n");
}

// A text with no CR is Unix text, also one with no line end at all: nothing it writes ends
// with CR LF. A CR makes it DOS text, and --dos still asks for that form.
TEST(ShellUse, ATextWithNoLineEndIsUnixText) {
    const std::string_view oneLine = "A commit message typed on one line, long enough to wrap";
    const ScriptedResult joined = RunScripted({.Args = {"-j", "-w", "20"}}, oneLine);
    ASSERT_TRUE(Succeeded(joined)) << joined.Errors;
    EXPECT_EQ(joined.Output, "A commit message\ntyped on one line,\nlong enough to wrap\n");
    const ScriptedResult lines = RunScripted({.Args = {"-w", "20", "-"}}, oneLine);
    ASSERT_TRUE(Succeeded(lines)) << lines.Errors;
    EXPECT_EQ(lines.Output, "A commit message \ntyped on one line, \nlong enough to wrap\n");
    const ScriptedResult dos = RunScripted({.Args = {"--dos", "-j", "-w", "20"}}, oneLine);
    EXPECT_EQ(dos.Output, "A commit message\r\ntyped on one line,\r\nlong enough to wrap\r\n");
}

// KELVO_OPTIONS: read first, the command line's own win, and a mistake there is named.
TEST(ShellUse, OnesOwnOptionsAndTheCommandLinesOverThem) {
    ScratchDir dir;
    dir.Write("notes.txt", std::string(Wrapped));
    const ScriptedResult own =
        RunScripted({.Env = {{"KELVO_OPTIONS", "-j -w 72"}}, .WorkingDir = dir.Path()}, Wrapped);
    ASSERT_TRUE(Succeeded(own)) << own.Errors;
    EXPECT_EQ(own.Output,
              "The quick brown fox jumps over the lazy dog, and the dog does not mind\n"
              "at all.\n\nA second paragraph.\n");
    const ScriptedResult over = RunScripted(
        {.Args = {"-w", "25"}, .Env = {{"KELVO_OPTIONS", "-j -w 72"}}, .WorkingDir = dir.Path()}, Wrapped);
    ASSERT_TRUE(Succeeded(over)) << over.Errors;
    EXPECT_EQ(over.Output, WrappedRefilled);

    const ScriptedResult wrong = RunScripted(
        {.Args = {"notes.txt"}, .Env = {{"KELVO_OPTIONS", "-j -x"}}, .WorkingDir = dir.Path()}, "n\r");
    ASSERT_TRUE(wrong.Status && wrong.Status->Exited);
    EXPECT_EQ(wrong.Status->Code, 2);
    EXPECT_EQ(wrong.Errors, "kelvo: KELVO_OPTIONS: unknown option '-x' (see kelvo --help)\n");
    EXPECT_EQ(wrong.Output, "");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
    // The help it points to is still there.
    const ScriptedResult help = RunScripted({.Args = {"--help"}, .Env = {{"KELVO_OPTIONS", "-x"}}}, "");
    ASSERT_TRUE(Succeeded(help)) << help.Errors;
    EXPECT_NE(help.Output.find("KELVO_OPTIONS"), std::string::npos);
}

std::string ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string candidate = std::string(rest.substr(0, colon)) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return {};
}

// vim's filter takes standard error into the buffer with the text: a run that says nothing
// there leaves exactly the reflowed text, with or without the "-".
TEST(ShellUse, VimFiltersAUtf8BufferThroughIt) {
    const std::string vim = ProgramOnPath("vim");
    if (vim.empty()) GTEST_SKIP() << "vim is not installed";
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln, wo der Dom\nsteht, und \xE6\xBC\xA2\xE5\xAD\x97 "
        "dazu, zwei Zeichen\nbreit.\n\n\xE2\x80\x94 Ende\n";
    const ScriptedResult filtered = RunScripted({.Args = {"-j", "-w", "40", "-"}}, text);
    ASSERT_TRUE(Succeeded(filtered)) << filtered.Errors;
    ASSERT_EQ(filtered.Errors, "");
    const std::string kelvoDir = std::string(KELVO_BINARY).substr(0, std::string(KELVO_BINARY).rfind('/'));
    for (const std::string command : {"%!kelvo -j -w 40 -", "%!kelvo -j -w 40"}) {
        SCOPED_TRACE(command);
        ScratchDir dir;
        dir.Write("notes.txt", text);
        const ScriptedResult run = RunScripted(
            {.Args = {"-u", "NONE", "-i", "NONE", "-N", "-es", "-c", command, "-c", "wq", "notes.txt"},
             .Term = std::nullopt,
             .Env = {{"PATH", kelvoDir + ":/usr/bin:/bin"}, {"SHELL", "/bin/sh"}, {"HOME", dir.Path()}},
             .WorkingDir = dir.Path(),
             .Program = vim},
            "");
        ASSERT_TRUE(run.Status && run.Status->Exited) << run.Errors;
        EXPECT_EQ(run.Status->Code, 0) << run.Output << run.Errors;
        EXPECT_EQ(dir.Read("notes.txt"), filtered.Output);
    }
}

}  // namespace
