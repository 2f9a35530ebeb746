/*
 * Turns argument words into one result: a run with its options and file names, or an answer given
 * in place of a run. ParseOptions splits the variable's text into words, gathers the command
 * line's, and hands both lists to a Reader, which reads the variable's list first so that later
 * words overwrite what it set. The lists hold views into the caller's text, while the result holds
 * its own strings. A change of the result's action away from Run ends the reading of a list, so
 * the first refusal, help or version met there decides. The caller then passes a result that is no
 * run to AnswerWithoutRun, which prints it and gives the exit status.
 */
#include "platform/host/Options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/host/MessageText.h"

namespace {

// The ranges, option names and exit statuses in this text are written out by hand. Width, Indent
// and the comparisons in Reader are what is enforced, so a change to one needs the same change in
// the other.
constexpr std::string_view Usage =
    "Usage: kelvo [OPTION]... [INPUT [OUTPUT]]\n"
    "  or:  kelvo [OPTION]... < TEXT > RESULT\n"
    "  or:  kelvo --keys [OPTION]... [INPUT [OUTPUT]] < KEYS\n"
    "Reformat the paragraphs of a plain text file into lines of a chosen length.\n"
    "\n"
    "Each line of INPUT is a paragraph (with -j, each run of lines that belong\n"
    "together). Each paragraph is rebuilt into lines of at most the line length,\n"
    "broken after the last blank that fits, and every paragraph after the first\n"
    "starts with the indent. The result goes to OUTPUT, by default INPUT's\n"
    "directory and name with .OUT, spelt as INPUT is (Notes.txt gives Notes.out,\n"
    "BSD.TXT gives BSD.OUT; a name that is no 8.3 name is kept whole); INPUT is\n"
    "never changed.\n"
    "Without INPUT, at a terminal, Kelvo asks for it; Enter on the empty field\n"
    "opens the picker.\n"
    "\n"
    "Without INPUT, when standard input is not a terminal, the text comes from\n"
    "standard input and the result goes to standard output: a filter run, which\n"
    "draws nothing, reads no key and asks nothing, for pipelines and editors\n"
    "(cat notes.txt | kelvo -j -w 60; vim: :%!kelvo -j -w 72). A - as INPUT is\n"
    "standard input, as OUTPUT standard output (the output too when only INPUT -\n"
    "is given): a filter run too. An OUTPUT file that exists is then replaced\n"
    "only with -y.\n"
    "\n"
    "Options (anywhere before --, which ends them):\n"
    "  -w, --width N    line length N, 11 to 255 (75 unless given)\n"
    "  -NUMBER          the same as -w NUMBER: -60 is -w 60\n"
    "  -i, --indent N   paragraph indent N, 0 to 10 (5 unless given);\n"
    "                   either of the two skips the settings window;\n"
    "                   a value may also be attached: -w60, --width=60\n"
    "      --unix       LF-only text: each LF ends a paragraph as CR LF does,\n"
    "                   and the output's lines end with LF alone\n"
    "  -y, --yes        answer Y to the question before an existing output is\n"
    "                   replaced\n"
    "  -j, --join       refill hard-wrapped text: lines that run on are joined\n"
    "                   into one paragraph, which ends at an empty line, a list\n"
    "                   item (-, *, +, 1. or 1) and a blank), another prefix\n"
    "                   (> quote marks, or a comment mark: # // ; % -- and the\n"
    "                   * lines of a /* block, kept on each line) or another\n"
    "                   indent; fences (```, ~~~) and their code, table rows (|),\n"
    "                   rules (---), a mail's signature (-- ) and what follows\n"
    "                   it are kept as they are; a word is never cut; two blanks\n"
    "                   behind a sentence where the text has them; a tab before\n"
    "                   the text goes to the next multiple of 8; no line ends\n"
    "                   with a blank; the indent is 0 unless given; each\n"
    "                   paragraph's breaks are chosen together, for the least\n"
    "                   ragged right edge and no word alone on a last line\n"
    "      --greedy     join mode, each line taking the next word while it fits\n"
    "      --unwrap     join mode with no line length: each paragraph on one\n"
    "                   line, for a form or a word processor (-w is not used)\n"
    "      --ascii      bytes, not UTF-8: every byte from 128 up is dropped and\n"
    "                   every length counted in bytes (without it, the text is\n"
    "                   read as UTF-8: its characters are kept, every length is\n"
    "                   counted in display columns, East Asian wide characters\n"
    "                   take two and combining marks none, and bytes that are\n"
    "                   not UTF-8 are dropped and counted on standard error)\n"
    "  -u, --utf8       UTF-8 text, as without --ascii\n"
    "  -p, --preview    while the settings window is up, show the input's first\n"
    "                   lines as the run will write them with the figures and\n"
    "                   modes in force, and a mark at the line length; F3, F4\n"
    "                   and F5 at its question switch join mode, the reading and\n"
    "                   the fill; a terminal run only\n"
    "      --dos        DOS text: each CR ends a paragraph, and LF is dropped\n"
    "                   (without either, an input whose first 65,535 bytes hold\n"
    "                   no CR is LF-only text, any other DOS text)\n"
    "      --keys       keys come from standard input, also without INPUT: a\n"
    "                   scripted run (see below) in place of a filter run\n"
    "  -h, --help       print this help and exit\n"
    "  -V, --version    print the version and exit\n"
    "\n"
    "KELVO_OPTIONS holds options of one's own, split at blanks and read before\n"
    "the command line's, whose own win over them (KELVO_OPTIONS='-j -w 72');\n"
    "names, --, -h, -V, -y and --keys belong on the command line.\n"
    "\n"
    "Keys:\n"
    "  file prompts     type to insert; Left, Right, Ctrl-Left, Ctrl-Right,\n"
    "                   Backspace, Del; Enter accepts (empty: the file picker)\n"
    "  file picker      Up, Down, PgUp, PgDn; Enter picks a file or lists a\n"
    "                   folder; F2 sorts by name, date or size, or lists\n"
    "                   another directory or pattern\n"
    "  settings window  Y changes the figures, any other key keeps them; with\n"
    "                   --preview, F3 switches join mode (the indent with it), F4\n"
    "                   UTF-8 or bytes, F5 the even fill or the first fit\n"
    "  alert box        any key\n"
    "  everywhere       Esc quits without processing; Ctrl-C ends the program;\n"
    "                   Ctrl-Z stops it, and fg brings it back where it was\n"
    "\n"
    "Scripted mode: when standard input is not a terminal, and INPUT is named or\n"
    "--keys is given, nothing is drawn. Keys come from standard input (CR or LF\n"
    "is Enter, ESC is Esc; once it ends, every key is Esc), each alert's message\n"
    "is also written to standard error with the name of its file, and the final\n"
    "screen is printed on standard output. Keys that run out before the output\n"
    "is complete give status 1 and a line that says where the run stopped. When\n"
    "only standard output is redirected, the screen is drawn on /dev/tty and the\n"
    "final screen is printed on standard output at the end.\n"
    "\n"
    "Exit status:\n"
    "  0        the output was written complete, or the user quit (Esc)\n"
    "  1        a file error was reported, or a script's keys ran out first: the\n"
    "           output is incomplete; or the final screen could not be written\n"
    "           to standard output\n"
    "  2        the terminal cannot be used, or the command line is wrong\n"
    "  128+N    ended by signal N; 129 also when the terminal goes away\n";

// Starts with a blank because Refuse puts it directly behind the message.
constexpr std::string_view HelpPointer = " (see kelvo --help)";

// One option that takes a number. Both bounds are themselves allowed, and What is worded to stand
// after "takes" in the refusal, as in "-w takes a line length of 11 to 255, not '300'".
struct Figure {
    std::string_view ShortName;
    std::string_view LongName;
    std::string_view What;
    int Lowest;
    int Highest;
};

constexpr Figure Width{"-w", "--width", "a line length", 11, 255};
constexpr Figure Indent{"-i", "--indent", "a paragraph indent", 0, 10};

// The words a list of options is read from: the command line's, or those of one's own.
using Words = std::vector<std::string_view>;

// There is no quoting: "-j  -w 72" gives the three words -j, -w and 72, and quote marks would stay
// part of a word. The words are views into text, which must outlive them. Empty or all-blank text
// gives no words.
Words SplitAtBlanks(std::string_view text) {
    Words words;
    constexpr std::string_view blanks = " \t\n";
    std::size_t at = text.find_first_not_of(blanks);
    while (at != std::string_view::npos) {
        // The last word has no blank behind it, so the search gives npos; the minimum turns that
        // into the end of the text, and the next search then ends the loop.
        const std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = text.find_first_not_of(blanks, end);
    }
    return words;
}

// -NUMBER: a line length, the short form text tools on Unix take.
bool IsWidthNumber(std::string_view arg) {
    // -60 matches; a lone - does not, being too short, and -6x does not, because of the letter.
    // The range is not looked at here but in TakeValue.
    return arg.size() >= 2 && arg[0] == '-' &&
           arg.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// Holds the state of one reading: ReadList walks a list, and the Take methods each try the word at
// hand and say whether it was theirs. True means that the word is dealt with, even when it was
// refused, so that no later branch handles it again.
class Reader {
public:
    // Reads the options of one's own, then the command line's, into one result.
    OptionsReading Read(const Words& own, const Words& commandLine);

private:
    // Reads one list; own is true for the options of one's own, where names, "--", help
    // and version have no place.
    void ReadList(const Words& words, bool own);
    // True when arg is one of the options that take no value, which is then taken.
    bool TakeSwitch(std::string_view arg);
    // True when the argument at Next gives a figure (-NUMBER, or an option of one), which is
    // then taken or refused.
    bool TakeFigures(std::string_view arg);
    // True when the argument at Next is an option of a figure, which is then taken with
    // its value (attached or the next argument).
    template <typename Number>
    bool TakeFigure(std::string_view arg, const Figure& figure, std::optional<Number>& value);
    // Takes a figure's value text for the option name, or refuses it.
    template <typename Number>
    void TakeValue(std::string_view name, std::string_view text, const Figure& figure,
                   std::optional<Number>& value);
    // Sets the result to a refusal with this text as its message; the loop in ReadList sees the
    // changed action and stops.
    void Refuse(const std::string& text);

    // The list being read, set by ReadList before the Take methods use it. It is not owned, and
    // TakeFigure needs it to reach the word behind an option.
    const Words* List = nullptr;
    // A member, not a loop variable, because TakeFigure moves it on when an option's value is the
    // next word.
    std::size_t Next = 0;
    // Lets Refuse name the variable when the fault is in its words and not on the command line.
    bool Own = false;
    // Shared by both lists, so figures and switches from the first stay in force until the second
    // overwrites them.
    OptionsReading Result;
};

// A bad word -x in the variable gives "kelvo: KELVO_OPTIONS: unknown option '-x' (see kelvo
// --help)"; the same word on the command line gives the line without the variable's name.
void Reader::Refuse(const std::string& text) {
    Result.Then = OptionsReading::Action::Refuse;
    Result.Problem = "kelvo: " + (Own ? std::string(OptionsVariable) + ": " : std::string()) + text +
                     std::string(HelpPointer);
}

template <typename Number>
void Reader::TakeValue(std::string_view name, std::string_view text, const Figure& figure,
                       std::optional<Number>& value) {
    // from_chars skips no blanks and takes no plus sign, and reports a number too large for int as
    // an error. It may stop early, so end must be compared too: 60x parses as 60 but leaves the x,
    // and is refused. A value of -5 parses, and falls to the lower bound.
    int number = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (text.empty() || error != std::errc() || end != last || number < figure.Lowest ||
        number > figure.Highest) {
        Refuse(std::string(name) + " takes " + std::string(figure.What) + " of " +
               std::to_string(figure.Lowest) + " to " + std::to_string(figure.Highest) + ", not '" +
               EscapedForMessage(text) + "'");
        // The figure keeps what it had before; the refusal ends the reading anyway.
        return;
    }
    // Within the figure's range, which the type holds whole.
    value = static_cast<Number>(number);
}

template <typename Number>
bool Reader::TakeFigure(std::string_view arg, const Figure& figure, std::optional<Number>& value) {
    // Stays without a value when the option stands alone, which is different from an empty one:
    // "--width=" has an empty text, is refused by TakeValue and does not reach for the next word.
    std::string_view name;
    std::optional<std::string_view> text;
    if (arg == figure.ShortName || arg == figure.LongName) {
        name = arg;
    } else if (arg.starts_with(figure.ShortName) && !arg.starts_with("--")) {
        name = figure.ShortName;
        // -w60 leaves 60. No equals sign is dropped in the short form, so -w=60 leaves =60, which
        // TakeValue refuses.
        text = arg.substr(figure.ShortName.size());
    } else if (arg.starts_with(figure.LongName) && arg.size() > figure.LongName.size() &&
               arg[figure.LongName.size()] == '=') {
        name = figure.LongName;
        // The text behind the equals sign, 60 for --width=60. A longer word without that sign,
        // such as --widths, is not taken here and ends as an unknown option.
        text = arg.substr(figure.LongName.size() + 1);
    } else {
        return false;
    }
    if (!text) {
        // The two lists are kept apart, so a -w that ends the variable's words does not take its
        // value from the command line. True is returned so that ReadList does not replace this
        // message with "unknown option".
        if (Next + 1 >= List->size()) {
            Refuse("option " + std::string(name) + " needs a value");
            return true;
        }
        // Moving Next keeps ReadList from reading the value again as a file name. The word is
        // taken whatever it looks like: "-w -j" is refused with -j as the bad value.
        text = (*List)[++Next];
    }
    TakeValue(name, *text, figure, value);
    return true;
}

// A later word overwrites an earlier one that sets the same field: "--dos --unix" ends as Unix.
// Join, Preview, ReplaceWithoutAsking and KeysFromInput are only turned on here.
bool Reader::TakeSwitch(std::string_view arg) {
    RunOptions& options = Result.Options;
    if (arg == "--unix") {
        options.Form = TextForm::Unix;
    } else if (arg == "--dos") {
        options.Form = TextForm::Dos;
    } else if (arg == "-y" || arg == "--yes") {
        options.ReplaceWithoutAsking = true;
    } else if (arg == "-j" || arg == "--join") {
        options.Join = true;
    } else if (arg == "--greedy" || arg == "--unwrap") {
        // Each is a fill of join mode's, and asks for it.
        options.Join = true;
        options.Fill = arg == "--greedy" ? JoinFill::Greedy : JoinFill::Unwrap;
    } else if (arg == "-u" || arg == "--utf8") {
        // UTF-8 is already the default, so this matters behind an earlier --ascii, such as one in
        // the variable.
        options.Utf8 = true;
    } else if (arg == "--ascii") {
        options.Utf8 = false;
    } else if (arg == "--keys") {
        options.KeysFromInput = true;
    } else if (arg == "-p" || arg == "--preview") {
        options.Preview = true;
    } else {
        return false;
    }
    return true;
}

bool Reader::TakeFigures(std::string_view arg) {
    // The dash is cut off before parsing, so -60 is read as 60 and not as a negative number. -300
    // also matches and is refused for its range, not as an unknown option.
    if (IsWidthNumber(arg)) {
        TakeValue("-NUMBER", arg.substr(1), Width, Result.Options.LineLength);
        return true;
    }
    return TakeFigure(arg, Width, Result.Options.LineLength) ||
           TakeFigure(arg, Indent, Result.Options.IndentSize);
}

// Defaults are options: a name, an end of options, help or the version there would change
// every run, and belong on the command line; so do Y to the replace question, which would
// replace files unasked in every run, and keys on standard input, which would read every
// pipe's text as answers, long after the variable was set.
bool BelongsOnTheCommandLine(std::string_view arg, bool option) {
    // Whatever is no option counts as a name here, a lone - included.
    return !option || arg == "--" || arg == "-h" || arg == "--help" || arg == "-V" || arg == "--version" ||
           arg == "-y" || arg == "--yes" || arg == "--keys";
}

// Sets the members that the Take methods and Refuse rely on, then sorts each word into a name, an
// answer, the end of options, or an option with a meaning for the run.
void Reader::ReadList(const Words& words, bool own) {
    List = &words;
    Own = own;
    bool optionsEnded = false;
    // The first word that changes the action wins: "--help --bad" gives the help, "--bad --help"
    // the refusal.
    for (Next = 0; Next < words.size() && Result.Then == OptionsReading::Action::Run; ++Next) {
        const std::string_view arg = words[Next];
        // A lone - is too short and so a name, as is an empty word, which Read refuses later.
        // Behind "--" each word is a name, so "-- -60" names a file -60.
        const bool option = !optionsEnded && arg.size() >= 2 && arg[0] == '-';
        // Must come before the branches below, which would accept these words.
        if (own && BelongsOnTheCommandLine(arg, option)) {
            Refuse("'" + EscapedForMessage(arg) + "' belongs on the command line");
        } else if (!option) {
            Result.Params.emplace_back(arg);
        } else if (arg == "-h" || arg == "--help") {
            // Also after the names: "kelvo notes.txt --help" asks for the usage.
            Result.Then = OptionsReading::Action::Help;
        } else if (arg == "-V" || arg == "--version") {
            Result.Then = OptionsReading::Action::Version;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (!TakeSwitch(arg) && !TakeFigures(arg)) {
            // Reached only when neither method knew the word; a figure with a bad value has its
            // own message already.
            Refuse("unknown option '" + EscapedForMessage(arg) + "'");
        }
    }
}

OptionsReading Reader::Read(const Words& own, const Words& commandLine) {
    using Action = OptionsReading::Action;
    // The variable goes first, so "-w 72" there and "-w 60" on the command line give 60.
    ReadList(own, true);
    if (Result.Then == Action::Refuse) {
        // The help that the refusal points to is still given, and so is the version.
        const OptionsReading refused = Result;
        // Setting the action back to Run is what lets the second ReadList enter its loop, which
        // stops at once on a refusal. If the command line holds no help or version, the variable's
        // refusal is returned, even when the command line has a fault of its own.
        Result = OptionsReading();
        ReadList(commandLine, false);
        return Result.Then == Action::Help || Result.Then == Action::Version ? Result : refused;
    }
    ReadList(commandLine, false);
    // Help, a version or a refusal skips the checks on names, so "kelvo a b c --help" still gives
    // the help.
    if (Result.Then != Action::Run) return Result;
    const auto names = [&](std::string_view name) {
        return std::find(Result.Params.begin(), Result.Params.end(), name) != Result.Params.end();
    };
    // Names are checked after the whole list is read, since options may stand behind them. Own is
    // false by now, so these refusals do not name the variable.
    if (Result.Params.size() > 2) {
        Refuse("at most two file names, the input and the output, not " +
               std::to_string(Result.Params.size()));
    } else if (names("")) {
        // An unset variable in a script ("$FILE"): no name, and no leave to read keys.
        Refuse("an empty file name names no file");
    } else if (Result.Options.KeysFromInput && names("-")) {
        // A filter run reads no key, and a text from standard input leaves no keys there.
        Refuse("--keys reads keys from standard input, and a - names a filter run, which reads none");
    }
    return Result;
}

}  // namespace

// Starts at 1 because argv[0] is the program's own name. The words are views into argv and given,
// which need to last only for this call, as the result copies the names and the message.
OptionsReading ParseOptions(int argc, const char* const* argv, std::string_view given) {
    Words commandLine;
    for (int i = 1; i < argc; ++i) commandLine.emplace_back(argv[i]);
    return Reader().Read(SplitAtBlanks(given), commandLine);
}

// A view of a constant, valid for as long as the program runs.
std::string_view UsageText() { return Usage; }

std::string VersionText() { return std::string("kelvo ") + KELVO_VERSION + "\n"; }

// Anything but a refusal or help prints the version, which is why a reading whose action is Run
// must not come here.
int AnswerWithoutRun(const OptionsReading& reading) {
    if (reading.Then == OptionsReading::Action::Refuse) {
        std::fprintf(stderr, "%s\n", reading.Problem.c_str());
        return 2;
    }
    const bool help = reading.Then == OptionsReading::Action::Help;
    const std::string text = help ? std::string(Usage) : VersionText();
    // Cleared so that a value left by an earlier call is not reported as the reason; if the
    // failing write sets none, EIO stands in.
    errno = 0;
    // The text may sit in the stream's buffer after fwrite, so a full disk can show only at the
    // flush. Both must succeed for status 0.
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
    // Asked for, and not given: as any output that standard output did not take.
    std::fprintf(stderr, "kelvo: %s could not be written to standard output: %s\n",
                 help ? "the usage" : "the version", std::strerror(errno != 0 ? errno : EIO));
    return 1;
}
