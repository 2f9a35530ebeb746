// Faults from outside the program: a disk that fills up during the run, signals and Ctrl-C
// while a large file streams through or while keys never stop coming, and a terminal
// resized under an open dialog.

#include <sys/inotify.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Cases.h"
#include "DialogSteps.h"
#include "Harness.h"

namespace {

// Every folder of its path a valid 8.3 name, so that no full DOS path the program forms
// holds an alias that other tests' folders coming and going in /tmp could renumber.

constexpr std::string_view SettingsQuestion = "Press Y or y to change these figures";

// 65 characters: with the indent of 5 every paragraph after the first still fits the
// line length of 75, so each input line comes out as one line.
constexpr std::string_view Sentence = "The quick brown fox jumps over the lazy dog and keeps on running.";

std::string Lines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text.append(Sentence).append("\r\n");
    return text;
}

// What the reflow makes of Lines(count) with the figures 75 and 5.
std::string ReflowedLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text.append(i == 0 ? "" : "     ").append(Sentence).append("\r\n");
    }
    return text;
}

std::size_t FileBytes(const ScratchDir& dir, const std::string& name) {
    std::error_code ignored;
    const auto size = std::filesystem::file_size(dir.Host(name), ignored);
    return ignored ? 0 : static_cast<std::size_t>(size);
}

// A file-size limit is the host's full disk: what fits is placed, as DOS does on a full
// disk, and the program is told by a later write or the close. The signal the limit raises
// goes to the thread that wrote: the file's own, which never takes a signal, or on one
// processor the program's, which lets it pass (a kill -XFSZ ends it: see EndingSignal and
// SignalDuringRun). Or whoever started the program ignored it already.
struct FullDiskCase {
    const char* Name;
    bool IgnoredBeforeStart;
    bool OneProcessor;
    friend void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.Name; }
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, StopsTheRunWithOneAlertThenFinishes) {
    const bool ignoredBeforeStart = GetParam().IgnoredBeforeStart;
    constexpr std::size_t LimitBytes = 100'000;
    const std::string input = Lines(4000);  // 268 000 bytes, four passes of the 64 KiB buffer
    const std::string reflowed = ReflowedLines(4000);
    ASSERT_GT(reflowed.size(), LimitBytes);
    ScratchDir dir;
    dir.Write("big.txt", input);
    KelvoRun run{.Args = {"big.txt"},
                 .WorkingDir = dir.Path(),
                 .FileSizeLimitBytes = LimitBytes,
                 .OneProcessor = GetParam().OneProcessor};
    if (ignoredBeforeStart) run.IgnoredSignals = {SIGXFSZ};
    KelvoTerminal term(run);
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    const std::size_t bellsBefore = std::ranges::count(term.Output(), '\a');
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForScreenText("DISK ERROR: Write error (disk full?)"));
    EXPECT_TRUE(term.WaitForScreenText("(Press any key)"));
    term.Send(Key::Enter);
    // One alert only: the run stopped there, and closing the files reports nothing more.
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    ASSERT_TRUE(term.WaitForText(23, 1, FinalPause));
    EXPECT_EQ(std::ranges::count(term.Output(), '\a') - bellsBefore, 1) << "one beep, one alert";
    for (int row = 1; row <= term.Rows(); ++row) {
        EXPECT_EQ(term.RowText(row).find("Error!"), std::string::npos) << term.ScreenText();
    }
    // The output is incomplete, and the exit status says so.
    ASSERT_TRUE(EnterEndsTheProgram(term, 1));

    EXPECT_EQ(dir.Read("big.txt"), input);
    const auto output = dir.Read("big.out");
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->size(), LimitBytes);
    EXPECT_TRUE(*output == reflowed.substr(0, output->size())) << "the output is the run's start";
}

INSTANTIATE_TEST_SUITE_P(Xfsz, FullDisk,
                         ::testing::Values(FullDiskCase{"DefaultAtStart", false, false},
                                           FullDiskCase{"DefaultAtStartOnOneProcessor", false, true},
                                           FullDiskCase{"IgnoredBeforeStart", true, false}),
                         CaseName());

// As under nohup: a signal ignored when the program starts stays ignored, and the program
// goes on.
TEST(Faults, HangupIgnoredByTheShellStaysIgnored) {
    KelvoTerminal term({.IgnoredSignals = {SIGHUP}});
    ASSERT_TRUE(term.WaitForText(7, 1, "  >"));
    term.Signal(SIGHUP);  // an ignored signal is dropped as it is sent
    term.Send("A");
    ASSERT_TRUE(term.WaitForText(7, 4, "A"));
    term.Send(Key::Esc);
    ASSERT_TRUE(EndsAtPause(term));
}

// The terminal goes away while the program waits for a key (its window closed, its session
// killed): the run ends as a hang-up ends it, with status 129 and the temporary output
// removed, never as a quit. Told by the kernel's SIGHUP or by its reads alone; and where
// whoever started it ignored SIGHUP, by an exit with that status.
struct HangUpCase {
    const char* Name;
    bool JobControl;          // SIGHUP goes to the job parent: the reads alone tell
    bool IgnoredBeforeStart;  // as nohup leaves it
    friend void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.Name; }
};

class TerminalGoesAway : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(TerminalGoesAway, EndsTheRunAsAHangUp) {
    const HangUpCase& c = GetParam();
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    dir.Write("notes.out", "An earlier output.\r\n");
    const std::vector<std::string> before = dir.Names();
    KelvoRun run{.Args = {"notes.txt"}, .WorkingDir = dir.Path(), .JobControl = c.JobControl};
    if (c.IgnoredBeforeStart) run.IgnoredSignals = {SIGHUP};
    KelvoTerminal term(run);
    ASSERT_TRUE(term.WaitForScreenText("already exists. Press Y or y"));
    term.Send("y");
    ASSERT_TRUE(term.WaitForScreenText(SettingsQuestion));
    ASSERT_TRUE(term.WaitForKeysTaken());
    term.HangUp();
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "still running";
    if (c.IgnoredBeforeStart) {
        EXPECT_TRUE(status->Exited);
        EXPECT_EQ(status->Code, 129);
    } else {
        EXPECT_FALSE(status->Exited) << "exit code " << status->Code;
        EXPECT_EQ(status->Signal, SIGHUP);
    }
    EXPECT_EQ(dir.Names(), before);
    EXPECT_EQ(dir.Read("notes.out"), "An earlier output.\r\n");
}

INSTANTIATE_TEST_SUITE_P(HangUp, TerminalGoesAway,
                         ::testing::Values(HangUpCase{"SessionLeader", false, false},
                                           HangUpCase{"ReadsAloneTell", true, false},
                                           HangUpCase{"IgnoredBeforeStart", false, true}),
                         CaseName());

// Bytes the process has taken with read(2) so far, as the kernel counts them.
std::size_t BytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    std::size_t count = 0;
    while (io >> field >> count) {
        if (field == "rchar:") return count;
    }
    return 0;
}

// Keys that never stop coming (a device of endless bytes as standard input) never make a
// key read wait; a signal still ends the program.
TEST(Faults, KeysThatNeverStopStillLetASignalEndTheProgram) {
    KelvoTerminal term({.Args = {"--keys"}, .StdinFrom = "/dev/zero"});
    // The program writes nothing meanwhile, so the wait looks at what it has read.
    const auto deadline = std::chrono::steady_clock::now() + DefaultWait;
    while (BytesRead(term.Pid()) < (1u << 20) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(BytesRead(term.Pid()), 1u << 20) << "the keys were not read";
    term.Signal(SIGTERM);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_FALSE(status->Exited);
    EXPECT_EQ(status->Signal, SIGTERM);
}

// A large input, so that a run is still streaming when the fault comes: 200 MiB of text,
// written over an output that is already there.
class LongRun : public ::testing::Test {
protected:
    static constexpr std::size_t InputBytes = 200u << 20;
    static constexpr std::string_view OldOutput = "The output of an earlier run.\r\n";

    void SetUp() override {
        Dir.Write("big.out", OldOutput);
        const std::string lines = Lines((1u << 20) / (Sentence.size() + 2) + 1);
        const std::string_view chunk = std::string_view(lines).substr(0, 1u << 20);
        std::ofstream out(Dir.Host("big.txt"), std::ios::binary);
        for (std::size_t written = 0; written < InputBytes; written += chunk.size()) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
        ASSERT_TRUE(out.good());
    }

    // Starts the run and returns once its first output has reached the disk. The program
    // writes nothing to the terminal meanwhile, so the wait watches the folder, where the
    // new output grows under a name of its own.
    ::testing::AssertionResult StartRun(KelvoTerminal& term) {
        if (auto asked = term.WaitForScreenText("already exists. Press Y or y"); !asked) return asked;
        term.Send("y");
        if (auto shown = term.WaitForScreenText(SettingsQuestion); !shown) return shown;
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 || ::inotify_add_watch(watch, Dir.Path().c_str(), IN_MODIFY) < 0) {
            const int error = errno;
            if (watch >= 0) ::close(watch);
            return ::testing::AssertionFailure()
                   << "cannot watch " << Dir.Path() << ": " << std::strerror(error);
        }
        term.Send(Key::Enter);
        pollfd fd{watch, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(DefaultWait.count()));
        ::close(watch);
        if (ready <= 0) return ::testing::AssertionFailure() << "the run wrote nothing";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult EndedBy(KelvoTerminal& term, int signalNumber) {
        const auto status = term.WaitForExit();
        if (!status) return ::testing::AssertionFailure() << "still running:\n" << term.ScreenText();
        if (status->Exited || status->Signal != signalNumber) {
            return ::testing::AssertionFailure()
                   << "ended with exit code " << status->Code << ", signal " << status->Signal << ":\n"
                   << term.ScreenText();
        }
        // The run was cut short, and the earlier output is still all there is.
        if (Dir.Read("big.out") != OldOutput) {
            return ::testing::AssertionFailure()
                   << "big.out changed: " << FileBytes(Dir, "big.out") << " bytes";
        }
        if (const auto names = Dir.Names(); names != std::vector<std::string>{"big.out", "big.txt"}) {
            return ::testing::AssertionFailure() << "left behind: " << ::testing::PrintToString(names);
        }
        if (term.AltScreen() || !term.Cursor().Visible || !term.LineModes()) {
            return ::testing::AssertionFailure() << "terminal not given back:\n" << term.ScreenText();
        }
        return ::testing::AssertionSuccess();
    }

    ScratchDir Dir;
};

class SignalDuringRun : public LongRun, public ::testing::WithParamInterface<int> {};

TEST_P(SignalDuringRun, EndsTheRunAndGivesTheTerminalBack) {
    KelvoTerminal term({.Args = {"big.txt"}, .WorkingDir = Dir.Path()});
    ASSERT_TRUE(StartRun(term));
    term.Signal(GetParam());
    EXPECT_TRUE(EndedBy(term, GetParam()));
}

// SIGXFSZ from another process, while the file's writes may run on a thread of their own.
INSTANTIATE_TEST_SUITE_P(DuringRun, SignalDuringRun,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ),
                         [](const auto& testInfo) { return std::string(sigabbrev_np(testInfo.param)); });

// Ctrl-C is a key only to a terminal in raw mode; typed during the run, when no key is
// being read, it still ends the program as SIGINT does, not after the whole file.
TEST_F(LongRun, CtrlCEndsTheRunAsSigintDoes) {
    KelvoTerminal term({.Args = {"big.txt"}, .WorkingDir = Dir.Path()});
    ASSERT_TRUE(StartRun(term));
    term.Send(Key::CtrlC);
    EXPECT_TRUE(EndedBy(term, SIGINT));
}

bool SameCell(const CellInfo& a, const CellInfo& b) {
    return a.Utf8 == b.Utf8 && a.Foreground == b.Foreground && a.Background == b.Background &&
           a.Bold == b.Bold && a.Reverse == b.Reverse && a.Underline == b.Underline;
}

TEST(Faults, ResizeUnderTheSettingsWindowLosesNothing) {
    ScratchDir dir;
    dir.Write("notes.txt", "Some text.\r\n");
    KelvoTerminal term({.Args = {"notes.txt"}, .WorkingDir = dir.Path()});
    // Curses draws row by row: once the frame's last corner is there, so is all above it.
    ASSERT_TRUE(term.WaitForText(14, 64, "\u255D"));
    ASSERT_TRUE(term.WaitForText(12, 18, "other key to accept them."));
    std::vector<CellInfo> before;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) before.push_back(term.Cell(row, column));
    }
    // The dialog hides the cursor while it waits for its key.
    ASSERT_TRUE(term.WaitFor([&] { return !term.Cursor().Visible; }));

    term.Resize(20, 60);
    ASSERT_TRUE(term.WaitForText(1, 1, "Kelvo needs a terminal of 80 x 24; this one is 60 x 20."));
    term.Resize(25, 80);
    std::string firstDifference;
    auto screenAsBefore = [&] {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const CellInfo& was = before[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
                if (!SameCell(term.Cell(row, column), was)) {
                    firstDifference = "row " + std::to_string(row) + ", column " + std::to_string(column) +
                                      ": was \"" + was.Utf8 + "\"";
                    return false;
                }
            }
        }
        firstDifference = "the cursor";
        return !term.Cursor().Visible;
    };
    ASSERT_TRUE(term.WaitFor(screenAsBefore)) << "the settings window, cell for cell; " << firstDifference;

    // The dialog is still waiting for its key, and the run goes on as if nothing happened.
    term.Send(Key::Enter);
    ASSERT_TRUE(term.WaitForText(21, 36, "Finished!"));
    ASSERT_TRUE(term.WaitForText(23, 1, FinalPause));
    term.Send(Key::Enter);
    const auto status = term.WaitForExit();
    ASSERT_TRUE(status.has_value() && status->Exited) << term.ScreenText();
    EXPECT_EQ(dir.Read("notes.out"), "Some text.\r\n");
}

}  // namespace
