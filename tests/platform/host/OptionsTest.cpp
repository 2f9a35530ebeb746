// The host's options ahead of the program's parameters.
#include "platform/host/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = OptionsReading::Action;

// own: what KELVO_OPTIONS holds.
OptionsReading Parse(std::vector<std::string> args, const std::string& own = {}) {
    // Stands where main's argv[0] does, the program's own name; no case expects it among the
    // Params. The vector came by value, so the caller's list stays as it was.
    args.insert(args.begin(), "kelvo");
    // Holds pointers into the strings of args, so args must not change from here until
    // ParseOptions has returned. No null pointer closes the list as it does in main's argv: the
    // count alone tells where it ends.
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), own);
}

// An empty Width or Indent means the option was not given, which is not the same as 0:
// "--indent=0" has to come back as a figure.
struct RunCase {
    std::vector<std::string> Args;
    std::optional<int> Width;
    std::optional<int> Indent;
    TextForm Form;
    std::vector<std::string> Params;
};

// The form expected wherever neither --unix nor --dos is given.
constexpr TextForm Found = TextForm::Found;

TEST(Options, FiguresAndTextFormsAroundTheNames) {
    // A value may be the next argument (-w 60), follow "=" (--width=40) or be joined to the short
    // letter (-w255). The ends of both ranges are taken here, 11 and 255 for the width and 0 and
    // 10 for the indent; the refused cases further down hold the figures just outside.
    const RunCase cases[] = {
        {{}, {}, {}, Found, {}},
        {{"in.txt", "out.txt"}, {}, {}, Found, {"in.txt", "out.txt"}},
        {{"-w", "60", "-i", "2", "IN"}, 60, 2, Found, {"IN"}},
        {{"--width", "11", "--indent=0"}, 11, 0, Found, {}},
        {{"-w255", "-i10", "--unix", "a", "b"}, 255, 10, TextForm::Unix, {"a", "b"}},
        {{"--width=40"}, 40, {}, Found, {}},
        {{"-i", "3"}, {}, 3, Found, {}},
        {{"-w", "50", "-w", "70"}, 70, {}, Found, {}},  // the last one counts
        // After "--" everything is a name, and so is "-" alone.
        {{"--", "-w", "--unix"}, {}, {}, Found, {"-w", "--unix"}},
        {{"-", "out"}, {}, {}, Found, {"-", "out"}},
        {{"--dos", "in"}, {}, {}, TextForm::Dos, {"in"}},
        {{"--dos", "--unix", "in"}, {}, {}, TextForm::Unix, {"in"}},  // the last one counts
        // Options behind the names too, until "--", as most command-line programs take them.
        {{"in.txt", "--unix"}, {}, {}, TextForm::Unix, {"in.txt"}},
        {{"notes.txt", "-w", "60", "out.txt", "-i2"}, 60, 2, Found, {"notes.txt", "out.txt"}},
        {{"notes.txt", "--", "-w"}, {}, {}, Found, {"notes.txt", "-w"}},
    };
    for (const RunCase& c : cases) {
        const OptionsReading options = Parse(c.Args);
        // front() on an empty vector is undefined, and the first row has no arguments, hence the
        // check.
        const std::string shown = c.Args.empty() ? "(none)" : c.Args.front() + "...";
        // A refusal brings its reason in Problem, so a row that fails here shows why.
        EXPECT_EQ(options.Then, Action::Run) << shown << ": " << options.Problem;
        EXPECT_EQ(options.Options.LineLength, c.Width) << shown;
        EXPECT_EQ(options.Options.IndentSize, c.Indent) << shown;
        EXPECT_EQ(options.Options.Form, c.Form) << shown;
        EXPECT_EQ(options.Params, c.Params) << shown;
    }
}

TEST(Options, YesAnswersTheReplaceQuestion) {
    EXPECT_FALSE(Parse({"in.txt"}).Options.ReplaceWithoutAsking);
    EXPECT_TRUE(Parse({"-y", "in.txt"}).Options.ReplaceWithoutAsking);
    EXPECT_TRUE(Parse({"in.txt", "out.txt", "--yes"}).Options.ReplaceWithoutAsking);
    // Behind "--" even an option that exists is a name.
    EXPECT_EQ(Parse({"--", "-y"}).Params, std::vector<std::string>{"-y"});
}

TEST(Options, TheReflowModesAndThePreviewAreOptInAndUtf8IsTheDefaultReading) {
    const OptionsReading neither = Parse({"in.txt"});
    EXPECT_FALSE(neither.Options.Join);
    EXPECT_TRUE(neither.Options.Utf8);
    EXPECT_FALSE(neither.Options.Preview);
    EXPECT_FALSE(neither.Options.KeysFromInput);
    // --ascii reads bytes; -u, --utf8 are still taken, and the last of them counts.
    EXPECT_FALSE(Parse({"--ascii", "in.txt"}).Options.Utf8);
    // Both orders are tried, here and in the next line, so that neither reading can win by rank
    // instead of by coming last.
    EXPECT_TRUE(Parse({"--ascii", "-u"}).Options.Utf8);
    EXPECT_FALSE(Parse({"--utf8", "--ascii"}).Options.Utf8);
    EXPECT_TRUE(Parse({"--keys"}).Options.KeysFromInput);
    // The short and the long spellings, before and behind the name and in different orders, must
    // give the same result.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-j", "-u", "-p", "in.txt"}, {"in.txt", "--utf8", "--preview", "--join"}}) {
        const OptionsReading all = Parse(args);
        EXPECT_TRUE(all.Options.Join && all.Options.Utf8 && all.Options.Preview) << args.front();
        EXPECT_EQ(all.Params, std::vector<std::string>{"in.txt"}) << args.front();
    }
    // The parentheses keep the macro from splitting the braced list at its commas; a list of one
    // name has none and needs no such care.
    EXPECT_EQ(Parse({"--", "-j", "-u", "-p"}).Params, (std::vector<std::string>{"-j", "-u", "-p"}));
    // Only a value may be joined to a short option: -w255 is read, but -ju is not taken as -j and
    // -u.
    EXPECT_EQ(Parse({"-ju"}).Then, Action::Refuse);  // short options are not bundled
}

TEST(Options, HelpAndVersionWinAsSoonAsMet) {
    EXPECT_EQ(Parse({"-h"}).Then, Action::Help);
    // Reading stops at --help, so the unknown --bogus behind it is never reported; the same two
    // the other way round are refused, as tested below.
    EXPECT_EQ(Parse({"--unix", "--help", "--bogus"}).Then, Action::Help);
    EXPECT_EQ(Parse({"-V"}).Then, Action::Version);
    // Neither outranks the other: the first one met decides.
    EXPECT_EQ(Parse({"--version", "-h"}).Then, Action::Version);
    // After the names too, but not after "--", where it is a name.
    EXPECT_EQ(Parse({"notes.txt", "--help"}).Then, Action::Help);
    EXPECT_EQ(Parse({"in.txt", "out.txt", "-V"}).Then, Action::Version);
    // Three arguments, but "--" is no name, so these are two and stay within the limit.
    EXPECT_EQ(Parse({"--", "in.txt", "--help"}).Params, (std::vector<std::string>{"in.txt", "--help"}));
    // A fault met before them is reported.
    EXPECT_EQ(Parse({"--bogus", "--help"}).Then, Action::Refuse);
    EXPECT_TRUE(VersionText().starts_with("kelvo "));
}

// Problem is the full line, compared to the letter, so a change of wording in the parser has to be
// made here too.
struct RefusedCase {
    std::vector<std::string> Args;
    std::string Problem;
};

TEST(Options, FaultsGiveOneLinePointingToHelp) {
    // The option is named as it was typed, -w or --width, and the value is quoted as given:
    // "-0300" shows '0300' with its zero. The argument after -i is its value even when it starts
    // with a dash, so "-1" is a figure out of range and not an unknown option. Digits alone behind
    // a dash make a line length; "-6x" has a letter too, so it is unknown as a whole.
    const RefusedCase cases[] = {
        {{"-x"}, "kelvo: unknown option '-x' (see kelvo --help)"},
        {{"--widths=3"}, "kelvo: unknown option '--widths=3' (see kelvo --help)"},
        {{"-w"}, "kelvo: option -w needs a value (see kelvo --help)"},
        {{"--indent"}, "kelvo: option --indent needs a value (see kelvo --help)"},
        {{"-w", "10"}, "kelvo: -w takes a line length of 11 to 255, not '10' (see kelvo --help)"},
        {{"--width=256"}, "kelvo: --width takes a line length of 11 to 255, not '256' (see kelvo --help)"},
        {{"-w", "6O"}, "kelvo: -w takes a line length of 11 to 255, not '6O' (see kelvo --help)"},
        {{"-w", ""}, "kelvo: -w takes a line length of 11 to 255, not '' (see kelvo --help)"},
        {{"-i", "-1"}, "kelvo: -i takes a paragraph indent of 0 to 10, not '-1' (see kelvo --help)"},
        {{"-i11"}, "kelvo: -i takes a paragraph indent of 0 to 10, not '11' (see kelvo --help)"},
        // A value that would end the line or act on the terminal is shown escaped.
        {{"-w", "6\n0"}, "kelvo: -w takes a line length of 11 to 255, not '6\\n0' (see kelvo --help)"},
        {{"--width=\x1b[2J"},
         "kelvo: --width takes a line length of 11 to 255, not '\\x1B[2J' (see kelvo --help)"},
        {{"-x\r\t\\\x7f\xC2\x9B\xFF\xC3\xA9"},
         "kelvo: unknown option '-x\\r\\t\\\\\\x7F\\xC2\\x9B\\xFF\xC3\xA9' (see kelvo --help)"},
        {{"a", "b", "c"},
         "kelvo: at most two file names, the input and the output, not 3 (see kelvo --help)"},
        {{"--", "a", "b", "c"},
         "kelvo: at most two file names, the input and the output, not 3 (see kelvo --help)"},
        {{"-5"}, "kelvo: -NUMBER takes a line length of 11 to 255, not '5' (see kelvo --help)"},
        {{"-0300"}, "kelvo: -NUMBER takes a line length of 11 to 255, not '0300' (see kelvo --help)"},
        {{"-6x"}, "kelvo: unknown option '-6x' (see kelvo --help)"},
        // A filter run reads no keys, and its text on standard input leaves none there.
        {{"--keys", "-"},
         "kelvo: --keys reads keys from standard input, and a - names a filter run, which reads none "
         "(see kelvo --help)"},
        {{"--keys", "in.txt", "-"},
         "kelvo: --keys reads keys from standard input, and a - names a filter run, which "
         "reads none (see kelvo --help)"},
        // "$FILE" with FILE unset: no name at all, never a leave to read keys.
        {{""}, "kelvo: an empty file name names no file (see kelvo --help)"},
        {{"in.txt", ""}, "kelvo: an empty file name names no file (see kelvo --help)"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.Problem);
        const OptionsReading options = Parse(c.Args);
        EXPECT_EQ(options.Then, Action::Refuse);
        EXPECT_EQ(options.Problem, c.Problem);
    }
}

// -NUMBER is -w NUMBER, as text tools on Unix take it; a name that looks like one goes after "--".
TEST(Options, ANumberIsTheLineLength) {
    // -NUMBER, -w and --width set the same figure, so the last of them counts whichever spelling
    // it has: 50 then 60 gives 60, and 60 then 50 gives 50.
    EXPECT_EQ(Parse({"-60", "-"}).Options.LineLength, 60);
    EXPECT_EQ(Parse({"-w", "50", "-60"}).Options.LineLength, 60);
    EXPECT_EQ(Parse({"-60", "--width=50"}).Options.LineLength, 50);
    EXPECT_EQ(Parse({"--", "-60"}).Params, std::vector<std::string>{"-60"});
}

// Options of one's own are read first, split at blanks, and the command line's win.
TEST(Options, OnesOwnOptionsComeFirst) {
    // Spaces, a tab and a line end all split, which gives four words: -j, -w, 72 and --ascii. The
    // blanks at both ends must add no empty word.
    const OptionsReading own = Parse({"notes.txt"}, "  -j\t-w 72\n--ascii ");
    EXPECT_EQ(own.Then, Action::Run) << own.Problem;
    EXPECT_TRUE(own.Options.Join);
    EXPECT_EQ(own.Options.LineLength, 72);
    EXPECT_FALSE(own.Options.Utf8);
    EXPECT_EQ(own.Params, std::vector<std::string>{"notes.txt"});

    // The line length, the reading and the text form are each set in both places and come out as
    // the command line has them; the indent of 3 is set only in the own options, and so it stays.
    const OptionsReading overridden = Parse({"-w", "40", "-u", "--dos"}, "-w72 --ascii --unix -i 3");
    EXPECT_EQ(overridden.Options.LineLength, 40);
    EXPECT_EQ(overridden.Options.IndentSize, 3);
    EXPECT_TRUE(overridden.Options.Utf8);
    EXPECT_EQ(overridden.Options.Form, TextForm::Dos);
    // Blanks alone are the same as no options, and a run without names is no fault.
    EXPECT_EQ(Parse({}, "   ").Then, Action::Run);

    struct OwnFault {
        std::string Own;
        std::string Problem;
    };
    // Two kinds of fault: those the command line would have too, told with KELVO_OPTIONS in front,
    // and words that are good on the command line but refused here. "-w" as the last word must not
    // reach over for its value to the command line, which starts with in.txt.
    const OwnFault faults[] = {
        {"-j -x", "kelvo: KELVO_OPTIONS: unknown option '-x' (see kelvo --help)"},
        {"-w", "kelvo: KELVO_OPTIONS: option -w needs a value (see kelvo --help)"},
        {"-i 20",
         "kelvo: KELVO_OPTIONS: -i takes a paragraph indent of 0 to 10, not '20' (see kelvo --help)"},
        {"-j notes.txt", "kelvo: KELVO_OPTIONS: 'notes.txt' belongs on the command line (see kelvo --help)"},
        {"-- -j", "kelvo: KELVO_OPTIONS: '--' belongs on the command line (see kelvo --help)"},
        {"--help", "kelvo: KELVO_OPTIONS: '--help' belongs on the command line (see kelvo --help)"},
        // Y to every replace question, long after it was set, would replace files unasked.
        {"-j -y", "kelvo: KELVO_OPTIONS: '-y' belongs on the command line (see kelvo --help)"},
        {"--yes", "kelvo: KELVO_OPTIONS: '--yes' belongs on the command line (see kelvo --help)"},
        // Keys on standard input in every run would read each pipe's text as answers.
        {"--keys", "kelvo: KELVO_OPTIONS: '--keys' belongs on the command line (see kelvo --help)"},
    };
    for (const OwnFault& fault : faults) {
        SCOPED_TRACE(fault.Own);
        // This command line is good by itself, so the refusal can only come from the own options.
        const OptionsReading options = Parse({"in.txt", "-w", "60"}, fault.Own);
        EXPECT_EQ(options.Then, Action::Refuse);
        EXPECT_EQ(options.Problem, fault.Problem);
        // The help it points to is still given, and so is the version.
        EXPECT_EQ(Parse({"--help"}, fault.Own).Then, Action::Help);
        // So a fault in the own options cannot end the reading at once: the command line is still
        // searched for -h and -V, here even behind a name.
        EXPECT_EQ(Parse({"in.txt", "-V"}, fault.Own).Then, Action::Version);
        // The -x ends that search before -h is met, and the fault told is the one from the own
        // options, not the -x.
        EXPECT_EQ(Parse({"-x", "-h"}, fault.Own).Problem, fault.Problem) << "the first fault is told";
    }
}

TEST(Options, UsageNamesEveryOptionAndFitsTheTerminal) {
    const std::string_view usage = UsageText();
    // Each part is looked for exactly as spelled, the comma and spaces included, but its place in
    // the text is free.
    for (const char* part :
         {"-w, --width N", "-NUMBER", "-i, --indent N", "--unix", "--dos", "--ascii", "--keys",
          "KELVO_OPTIONS", "< TEXT", "-y, --yes", "-h, --help", "-V, --version", "A - as INPUT",
          "Keys:", "Exit status:", "Scripted mode:", "/dev/tty", "F2", "Esc"}) {
        EXPECT_NE(usage.find(part), std::string_view::npos) << part;
    }
    // Walks the text line by line; start is the first byte of the line being measured.
    std::size_t start = 0;
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        // Has to stop the test, not only note a failure: with npos for end, end + 1 would wrap to
        // 0 and the loop would start over for ever.
        ASSERT_NE(end, std::string_view::npos) << "the usage ends with a line end";
        // Counts bytes without the line end, at most 79, so that a line stays short of the last
        // column of an 80-column terminal.
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
        // After the last line end this equals the size, and the loop is done.
        start = end + 1;
    }
}

}  // namespace
