// The real terminal: the screen the program draws, the terminal given back however the
// program ends, the monochrome adapter, a terminal too small, and terminals that cannot
// be used at all.

#include <csignal>
#include <string>

#include "Cases.h"
#include "Harness.h"

namespace {

constexpr std::string_view Title = "Kelvo: Text Reformatter";
constexpr std::string_view InputPrompt = "Please enter Input file";
constexpr std::string_view PickerHint = "Press Enter to choose from list; to quit, press Esc.";

::testing::AssertionResult ShowsBannerAndPrompt(KelvoTerminal& term) {
    if (auto shown = term.WaitForText(7, 1, "  >"); !shown) return shown;
    const std::string stars(80, '*');
    if (term.RowText(1) != stars || term.RowText(3) != stars) {
        return ::testing::AssertionFailure() << "star rows wrong:\n" << term.ScreenText();
    }
    if (term.Text(2, 1, 80) != std::string(28, ' ') + std::string(Title) + std::string(29, ' ') ||
        term.RowText(5) != InputPrompt || term.RowText(6) != PickerHint) {
        return ::testing::AssertionFailure() << "banner or prompt wrong:\n" << term.ScreenText();
    }
    return ::testing::AssertionSuccess();
}

TEST(Terminal, BannerAndInputPromptOnTheAlternateScreen) {
    KelvoTerminal term;
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    EXPECT_TRUE(term.AltScreen());
    ASSERT_TRUE(term.WaitFor([&] { return term.Cursor().Row == 7 && term.Cursor().Column == 4; }))
        << "cursor at the input field";
    EXPECT_TRUE(term.Cursor().Visible);
    // Console text in the start attribute 7: light grey on black, drawn in those colours.
    const CellInfo title = term.Cell(2, 29);
    EXPECT_EQ(title.Char, U'K');
    EXPECT_EQ(title.Foreground, 7);
    EXPECT_EQ(title.Background, 0);
    EXPECT_FALSE(title.Bold);
    // The blanks around the title carry the intensity bit: bright white, not bold.
    EXPECT_EQ(term.Cell(2, 1).Foreground, 15);
    EXPECT_FALSE(term.Cell(2, 1).Bold);
}

TEST(Terminal, ATypedKeySendsOnlyWhatChanged) {
    KelvoTerminal term;
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    const std::size_t before = term.Output().size();
    term.Send("7");
    ASSERT_TRUE(term.WaitForText(7, 4, "7"));
    ASSERT_TRUE(term.WaitFor([&] { return term.Cursor().Column == 5; }));
    // One cell and the cursor, not a screen of 2000 cells.
    EXPECT_LT(term.Output().size() - before, 100u);
}

TEST(Terminal, NormalEndGivesTheShellScreenBack) {
    KelvoTerminal term;
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    term.Send(Key::Esc);
    ASSERT_TRUE(EndsAtPause(term));
    EXPECT_TRUE(term.AltScreenEverOn());
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.Cursor().Visible);
    EXPECT_TRUE(term.LineModes());
}

struct EndingCase {
    const char* Name;
    int SignalSent;  // 0: Ctrl-C typed instead
    int SignalExpected;
    friend void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.Name; }
};

class TerminalEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(TerminalEnding, SignalEndsTheProgramAndGivesTheTerminalBack) {
    const EndingCase& c = GetParam();
    KelvoTerminal term;
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    ASSERT_TRUE(term.AltScreen());
    ASSERT_FALSE(term.LineModes());
    if (c.SignalSent != 0) term.Signal(c.SignalSent);
    else term.Send(Key::CtrlC);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_FALSE(status->Exited);
    EXPECT_EQ(status->Signal, c.SignalExpected);
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.Cursor().Visible);
    EXPECT_TRUE(term.LineModes());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalEnding,
    ::testing::Values(EndingCase{"Term", SIGTERM, SIGTERM}, EndingCase{"Int", SIGINT, SIGINT},
                      EndingCase{"Hup", SIGHUP, SIGHUP}, EndingCase{"Quit", SIGQUIT, SIGQUIT},
                      EndingCase{"CtrlC", 0, SIGINT},
                      // A crash handler resets the terminal, then
                      // the crash goes on as one.
                      EndingCase{"Segv", SIGSEGV, SIGSEGV}, EndingCase{"Abort", SIGABRT, SIGABRT},
                      EndingCase{"Fpe", SIGFPE, SIGFPE}),
    CaseName());

TEST(Terminal, NoColorGivesTheMonochromeAdapter) {
    KelvoTerminal term({.Env = {{"NO_COLOR", "1"}}});
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    const CellInfo title = term.Cell(2, 29);
    EXPECT_EQ(title.Foreground, -1);
    EXPECT_EQ(title.Background, -1);
    EXPECT_FALSE(title.Bold);
    // The intensity bit is the one brightness the monochrome adapter has: bold.
    EXPECT_TRUE(term.Cell(2, 1).Bold);
    EXPECT_EQ(term.Cell(2, 1).Foreground, -1);
}

TEST(Terminal, EightColoursDrawTheIntensityBitBold) {
    KelvoTerminal term({.Term = "xterm"});
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    EXPECT_EQ(term.Cell(2, 29).Foreground, 7);
    EXPECT_FALSE(term.Cell(2, 29).Bold);
    EXPECT_EQ(term.Cell(2, 1).Foreground, 7);
    EXPECT_TRUE(term.Cell(2, 1).Bold);
}

TEST(Terminal, EmptyNoColorKeepsColour) {
    KelvoTerminal term({.Env = {{"NO_COLOR", ""}}});
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    EXPECT_EQ(term.Cell(2, 29).Foreground, 7);
}

// LINES and COLUMNS left in the environment at other values do not make the terminal
// seem smaller than it is: its size is the one it reports.
TEST(Terminal, StaleLinesAndColumnsGiveWayToTheTerminalsOwnSize) {
    KelvoTerminal term({.Env = {{"LINES", "10"}, {"COLUMNS", "40"}}});
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    term.Send(Key::Esc);
    EXPECT_TRUE(EndsAtPause(term));
}

// A larger terminal shows the screen in its middle, the odd spare row below and the odd
// column to the right, with the cursor where it belongs; it follows the terminal's size.
::testing::AssertionResult ShowsBannerAndPromptAt(KelvoTerminal& term, int top, int left) {
    const std::string stars(80, '*');
    const std::string margin(static_cast<std::size_t>(left), ' ');
    auto shown = term.WaitFor([&] {
        return term.RowText(top + 1) == margin + stars && term.RowText(top + 3) == margin + stars &&
               term.Text(top + 2, left + 29, static_cast<int>(Title.size())) == Title &&
               term.RowText(top + 5) == margin + std::string(InputPrompt) &&
               term.RowText(top + 7) == margin + "  >" && term.Cursor().Row == top + 7 &&
               term.Cursor().Column == left + 4;
    });
    if (shown && top > 0) {
        for (int row = 1; row <= top; ++row) {
            if (term.RowText(row) != "")
                return ::testing::AssertionFailure() << "row " << row << " not blank";
        }
    }
    return shown;
}

TEST(Terminal, SmallTerminalShowsNoticeUntilItGrows) {
    KelvoTerminal term({.Rows = 20, .Columns = 60});
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 60 x 20."));
    EXPECT_FALSE(term.Cursor().Visible);
    term.Resize(23, 100);
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 100 x 23."));
    term.Resize(25, 80);
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    EXPECT_TRUE(term.Cursor().Visible);
    // Shrinking again and growing once more loses nothing; a key typed while the notice
    // is shown answers nothing, and one typed after it does.
    term.Resize(25, 79);
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 79 x 25."));
    term.Send(Key::Esc);
    ASSERT_TRUE(term.WaitForKeysTaken()) << "the Esc read while the notice is shown";
    term.Resize(24, 79);
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 79 x 24."));
    term.Resize(30, 90);
    ASSERT_TRUE(ShowsBannerAndPromptAt(term, 2, 5)) << "the Esc under the notice was dropped";
    term.Send(Key::Esc);
    ASSERT_TRUE(term.WaitForScreenText(FinalPause)) << "the Esc reached the program";
    EXPECT_EQ(term.RowText(3), std::string(5, ' ') + std::string(80, '*'));
    EXPECT_EQ(term.RowText(28), "");
}

TEST(Terminal, ALargerTerminalShowsTheScreenInItsMiddle) {
    KelvoTerminal term({.Rows = 31, .Columns = 101});
    ASSERT_TRUE(ShowsBannerAndPromptAt(term, 3, 10));
    EXPECT_EQ(term.RowText(3 + 25 + 1), "") << "nothing below the screen";
    term.Resize(25, 80);
    ASSERT_TRUE(ShowsBannerAndPromptAt(term, 0, 0));
    term.Resize(40, 120);
    ASSERT_TRUE(ShowsBannerAndPromptAt(term, 7, 20));
    // Typed into the field there, and the final pause there too.
    term.Send("abc");
    ASSERT_TRUE(term.WaitForText(7 + 7, 20 + 4, "ABC"));
    term.Send(Key::Esc);
    ASSERT_TRUE(term.WaitForText(7 + 8, 20 + 1, FinalPause));
    EXPECT_TRUE(EnterEndsTheProgram(term));
}

// The shell's screen comes back once per take-over, and the cursor is shown after the
// switch: a terminal that keeps the cursor's visibility and place with the screen it saved
// gives back what it saved, which a hidden cursor or a second switch back (to where the
// program first started) would spoil. The bytes are the xterm-256color entry's.
::testing::AssertionResult ShellScreenBackOnce(const KelvoTerminal& term, std::size_t sinceByte) {
    constexpr std::string_view LeaveAltScreen = "\x1b[?1049l";
    constexpr std::string_view ShowCursor = "\x1b[?25h";
    const std::string_view sent = std::string_view(term.Output()).substr(sinceByte);
    std::size_t switches = 0;
    for (std::size_t at = sent.find(LeaveAltScreen); at != std::string_view::npos;
         at = sent.find(LeaveAltScreen, at + 1)) {
        ++switches;
    }
    if (switches != 1) return ::testing::AssertionFailure() << switches << " switches to the shell's screen";
    if (sent.find(ShowCursor, sent.rfind(LeaveAltScreen)) == std::string_view::npos) {
        return ::testing::AssertionFailure() << "the cursor is not shown after the switch";
    }
    if (term.AltScreen() || !term.Cursor().Visible) {
        return ::testing::AssertionFailure() << "terminal not given back:\n" << term.ScreenText();
    }
    return ::testing::AssertionSuccess();
}

// The notice hides the cursor; however the sizes come and go, the end shows it, whether
// the run ends under the notice (Ctrl-C) or at the final pause.
TEST(Terminal, CursorShownAtTheEndAfterTheNoticeAndResizes) {
    for (const bool endUnderNotice : {false, true}) {
        SCOPED_TRACE(endUnderNotice ? "Ctrl-C under the notice" : "Enter at the final pause");
        KelvoTerminal term({.Rows = 20, .Columns = 60});
        ASSERT_TRUE(term.WaitForScreenText("Kelvo needs a terminal"));
        for (const auto& [rows, columns] :
             {std::pair{24, 80}, {10, 30}, {25, 80}, {24, 79}, {3, 5}, {24, 80}}) {
            term.Resize(rows, columns);
        }
        ASSERT_TRUE(ShowsBannerAndPrompt(term));
        if (endUnderNotice) {
            term.Resize(20, 60);
            ASSERT_TRUE(term.WaitForScreenText("this one is 60 x 20"));
            term.Send(Key::CtrlC);
            const auto status = term.WaitForExit();
            ASSERT_TRUE(status.has_value());
            EXPECT_EQ(status->Signal, SIGINT);
        } else {
            term.Send(Key::Esc);
            ASSERT_TRUE(EndsAtPause(term));
        }
        EXPECT_TRUE(ShellScreenBackOnce(term, 0));
    }
}

// Ctrl-Z where the program hides the cursor (the settings window), the shell's own lines,
// fg, and the end: the shell's next line comes below its own, with the cursor shown, not
// on the row where the program first started.
TEST(Terminal, AfterStopAndFgTheShellsScreenComesBackOnce) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .JobControl = true});
    ASSERT_TRUE(term.WaitForScreenText("Press Y or y to change these figures"));
    ASSERT_TRUE(term.WaitForKeysTaken());
    ASSERT_FALSE(term.Cursor().Visible);
    term.Send(Key::CtrlZ);
    ASSERT_TRUE(term.WaitUntilStopped());
    term.Update();
    term.ShellTakesOver("[1]+  Stopped    kelvo notes.txt\r\n$ fg\r\n");
    const std::size_t sentBeforeFg = term.Output().size();
    term.Foreground();
    ASSERT_TRUE(term.WaitForKeysTaken());
    EXPECT_FALSE(term.Cursor().Visible) << "the window still hides it";
    term.Send(Key::Esc);
    ASSERT_TRUE(EndsAtPause(term));
    EXPECT_TRUE(ShellScreenBackOnce(term, sentBeforeFg));
    EXPECT_EQ(term.Cursor().Row, 3) << term.ScreenText();
    EXPECT_EQ(term.RowText(2), "$ fg");
}

// Frames and arrows come from the file picker, opened with Enter on the empty input field.
bool ScreenHas(const KelvoTerminal& term, std::string_view text) {
    for (int row = 1; row <= term.Rows(); ++row) {
        if (term.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(Terminal, LineGraphicsInUnicodeTheTerminalsOwnSetOrAsciiOutsideUtf8) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    {
        KelvoTerminal term({.WorkingDir = dir.Path()});
        ASSERT_TRUE(ShowsBannerAndPrompt(term));
        term.Send(Key::Enter);
        // The footer's arrows come last.
        ASSERT_TRUE(term.WaitFor([&] {
            return ScreenHas(term, "NOTES.TXT") && ScreenHas(term, "\u2191") && ScreenHas(term, "\u2193");
        }));
        EXPECT_TRUE(ScreenHas(term, "\u2500") || ScreenHas(term, "\u2550")) << term.ScreenText();
        // The list window's attribute 31, white on PC blue (1), is ANSI blue (4) there.
        for (int row = 1; row < term.Rows(); ++row) {
            const std::size_t at = term.RowText(row).find("NOTES.TXT");
            if (at == std::string::npos) continue;
            // The row below the entry: a blank inside the window. The text before the
            // name holds the frame's three-byte glyph, counted here as one cell.
            const int column = static_cast<int>(at) - 1;
            EXPECT_EQ(term.Cell(row + 1, column).Background, 4) << term.ScreenText();
            EXPECT_EQ(term.Cell(row + 1, column).Foreground, 15);
        }
    }
    {
        // The terminal's own line-drawing set, which the emulator shows as the same lines;
        // this terminal's set has no arrows, so they are ASCII.
        KelvoTerminal term({.Locale = "C", .WorkingDir = dir.Path()});
        ASSERT_TRUE(ShowsBannerAndPrompt(term));
        term.Send(Key::Enter);
        ASSERT_TRUE(
            term.WaitFor([&] { return ScreenHas(term, "\u2502NOTES.TXT") && ScreenHas(term, "^,v"); }));
        EXPECT_TRUE(ScreenHas(term, "\u250C\u2500")) << term.ScreenText();
        EXPECT_NE(term.Output().find("\x1b(0"), std::string::npos) << "drawn in the alternate set";
    }
    // A terminal without a line-drawing set: ASCII look-alikes.
    KelvoTerminal term({.Term = "xterm-r5", .Locale = "C", .WorkingDir = dir.Path()});
    ASSERT_TRUE(ShowsBannerAndPrompt(term));
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitFor([&] { return ScreenHas(term, "|NOTES.TXT") && ScreenHas(term, "^"); }));
    EXPECT_TRUE(ScreenHas(term, "+-")) << term.ScreenText();
    for (int row = 1; row <= term.Rows(); ++row) {
        for (const char byte : term.RowText(row)) {
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << "row " << row << ":\n" << term.ScreenText();
        }
    }
}

struct UnusableCase {
    const char* Name;
    std::optional<std::string> Term;
    std::string_view Message;
    friend void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.Name; }
};

class UnusableTerminal : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableTerminal, ExitsWithStatus2BeforeDrawing) {
    const UnusableCase& c = GetParam();
    KelvoTerminal term({.Term = c.Term});
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_TRUE(status->Exited);
    EXPECT_EQ(status->Code, 2);
    EXPECT_FALSE(term.AltScreenEverOn());
    EXPECT_EQ(term.RowText(1), c.Message);
    EXPECT_EQ(term.RowText(2), "");
}

INSTANTIATE_TEST_SUITE_P(
    Terms, UnusableTerminal,
    ::testing::Values(UnusableCase{"Unset", std::nullopt, "kelvo: a terminal is needed, but TERM is not set"},
                      UnusableCase{"Unknown", "no-such-terminal-42",
                                   "kelvo: the terminal type \"no-such-terminal-42\" (TERM) is not known"},
                      UnusableCase{"Dumb", "dumb",
                                   "kelvo: the terminal \"dumb\" (TERM) cannot move the cursor"}),
    CaseName());

}  // namespace
