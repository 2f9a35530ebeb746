// Filter runs: "-" for the input is standard input, for the output standard output. The
// text streams through real pipes: all of it, however it arrives, and however much; nothing
// else is written there, and nothing is asked.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "Harness.h"

namespace {

// Gives the next piece of the input, or an empty view at its end.
using Producer = std::function<std::string_view()>;
// Takes a piece of the output; false closes the pipe, as a reader that has had enough.
using Consumer = std::function<bool(std::string_view)>;

struct FilterResult {
    std::string Errors;
    std::optional<ExitStatus> Status;
};

// Runs the program with pipes on its standard input and output, fed and read as it goes,
// and standard error gathered; stdoutFile, when given, is opened (appending) as its output
// in place of the pipe.
FilterResult RunFilter(const KelvoRun& run, const Producer& produce, const Consumer& consume,
                       const std::string& stdoutFile = "") {
    FilterResult result;
    e2e::ChildCommand command(run);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    const int appended =
        stdoutFile.empty() ? -1 : ::open(stdoutFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(appended >= 0 ? appended : out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::setsid();
        e2e::ExecChild(command, run.WorkingDir);
    }
    for (const int fd : {in[0], out[1], err[1], appended}) {
        if (fd >= 0) ::close(fd);
    }
    ::signal(SIGPIPE, SIG_IGN);
    // Fed as the program takes it, never blocking on a pipe it is not reading yet.
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    const auto deadline = e2e::Clock::now() + std::chrono::seconds(100);
    int inFd = in[1];
    int outFd = out[0];
    int errFd = err[0];
    std::string_view pending = produce();
    if (pending.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    std::vector<char> buffer(1 << 16);
    while ((outFd >= 0 || errFd >= 0) && e2e::MillisecondsLeft(deadline) > 0) {
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (::poll(fds, 3, e2e::MillisecondsLeft(deadline)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? outFd : errFd;
            if (fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            const std::string_view piece(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
            bool more = got > 0;
            if (more && i == 1) result.Errors.append(piece);
            if (more && i == 0) more = consume(piece);
            if (!more && (got >= 0 || errno != EINTR)) {
                ::close(fd);
                fd = -1;
            }
        }
        if (inFd >= 0 && fds[2].revents != 0) {
            const ssize_t put = ::write(inFd, pending.data(), pending.size());
            if (put > 0) pending.remove_prefix(static_cast<std::size_t>(put));
            if (pending.empty()) pending = produce();
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || pending.empty()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    for (const int fd : {inFd, outFd, errFd}) {
        if (fd >= 0) ::close(fd);
    }
    int status = 0;
    if (outFd >= 0 || errFd >= 0) ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (outFd < 0 && errFd < 0) result.Status = e2e::StatusOf(status);
    return result;
}

// The whole of text, then the end.
Producer Whole(std::string text) {
    return [text = std::move(text), given = false]() mutable {
        if (given) return std::string_view();
        given = true;
        return std::string_view(text);
    };
}

Consumer Into(std::string& out) {
    return [&out](std::string_view piece) {
        out.append(piece);
        return true;
    };
}

const std::string Text =
    "Kelvo in a pipeline reflows the text that comes on its standard input.\n"
    "Every line is a paragraph, rebuilt to the line length, the later ones indented.\n"
    "Nothing is drawn and nothing is asked.\n";

// What a file-to-file run makes of the text with the same options, and the figures a filter
// run takes when none are given.
std::string FileRunOutput(const std::vector<std::string>& options, const std::string& text) {
    ScratchDir dir;
    dir.Write("in.txt", text);
    std::vector<std::string> args = {"-w", "75"};
    args.insert(args.end(), options.begin(), options.end());
    args.emplace_back("in.txt");
    args.emplace_back("out.txt");
    RunScripted({.Args = args, .WorkingDir = dir.Path()}, "");
    return dir.Read("out.txt").value_or("(none)");
}

TEST(FilterRun, TextStreamsThroughStandardInputAndOutput) {
    struct Case {
        std::vector<std::string> Args;
        bool InputFromFile;  // in.txt, not standard input
        bool OutputToFile;   // out.txt, not standard output
    };
    const Case cases[] = {
        {{"-"}, false, false},
        {{"-", "-"}, false, false},
        {{"-w", "30", "-i", "2", "-"}, false, false},
        {{"-", "-w40"}, false, false},
        {{"in.txt", "-"}, true, false},
        {{"-", "out.txt"}, false, true},
        {{"--dos", "-"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        ScratchDir dir;
        dir.Write("in.txt", Text);
        std::string out;
        const FilterResult run = RunFilter({.Args = c.Args, .WorkingDir = dir.Path()},
                                           Whole(c.InputFromFile ? "" : Text), Into(out));
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_TRUE(run.Status->Exited && run.Status->Code == 0) << run.Errors;
        EXPECT_EQ(run.Errors, "");
        std::vector<std::string> options;
        for (const std::string& arg : c.Args) {
            if (arg != "-" && arg != "in.txt" && arg != "out.txt") options.push_back(arg);
        }
        const std::string expected = FileRunOutput(options, Text);
        if (c.OutputToFile) {
            EXPECT_EQ(out, "") << "nothing but the text on standard output";
            EXPECT_EQ(dir.Read("out.txt"), expected);
        } else {
            EXPECT_EQ(out, expected);
        }
        EXPECT_EQ(dir.Read("in.txt"), Text);
    }
}

// A pipe that gives the text a byte at a time is still read to its end: a short read is
// no end of input.
TEST(FilterRun, APipeThatDeliversOneByteAtATimeIsReadToItsEnd) {
    std::size_t at = 0;
    const Producer byteByByte = [&at]() {
        if (at == Text.size()) return std::string_view();
        return std::string_view(Text).substr(at++, 1);
    };
    std::string out;
    const FilterResult run = RunFilter({.Args = {"-w", "50", "-"}}, byteByByte, Into(out));
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 0) << run.Errors;
    EXPECT_EQ(out, FileRunOutput({"-w", "50"}, Text));
}

// A reader that closes early ends the run quietly, by SIGPIPE as any writer to such a pipe
// is ended; with SIGPIPE ignored, by status 1 and one line that says the reader went, not
// that the disk is full. The input file is as it was.
TEST(FilterRun, AReaderThatClosesEarlyEndsTheRunQuietly) {
    std::string big;
    while (big.size() < 8u << 20) big += Text;
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE at its default");
        ScratchDir dir;
        dir.Write("big.txt", big);
        KelvoRun run{.Args = {"big.txt", "-"}, .WorkingDir = dir.Path()};
        if (ignored) run.IgnoredSignals = {SIGPIPE};
        const FilterResult result = RunFilter(run, Whole(""), [](std::string_view) { return false; });
        ASSERT_TRUE(result.Status.has_value());
        if (ignored) {
            EXPECT_TRUE(result.Status->Exited && result.Status->Code == 1);
            EXPECT_EQ(result.Errors, "kelvo: -: the reader of standard output went away\n");
        } else {
            EXPECT_EQ(result.Status->Signal, SIGPIPE);
            EXPECT_EQ(result.Errors, "");
        }
        EXPECT_TRUE(dir.Read("big.txt") == big);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"big.txt"});
    }
}

// A gibibyte goes through the program's two fixed buffers: every line of it comes out, in
// order, and nothing else.
TEST(FilterRun, AGibibyteStreamsThrough) {
    constexpr std::string_view Line = "The quick brown fox jumps over the lazy dog and keeps on running.\n";
    constexpr std::size_t TotalBytes = std::size_t{1} << 30;
    std::string block;
    while (block.size() + Line.size() <= (1u << 20)) block += Line;
    const std::size_t lines = TotalBytes / block.size() * (block.size() / Line.size());
    std::size_t sent = 0;
    const Producer blocks = [&]() {
        if (sent == lines * Line.size()) return std::string_view();
        sent += block.size();
        return std::string_view(block);
    };
    // Every paragraph after the first is indented by 5 and fits the 75 columns whole: after
    // the first line the output repeats unit, compared against a run of it a block at a time.
    const std::string unit = "     " + std::string(Line);
    std::string units;
    while (units.size() < (1u << 17)) units += unit;
    std::size_t received = 0;
    bool same = true;
    const Consumer check = [&](std::string_view piece) {
        while (!piece.empty() && received < Line.size()) {
            same = same && piece.front() == Line[received];
            piece.remove_prefix(1);
            ++received;
        }
        while (!piece.empty()) {
            const std::size_t at = (received - Line.size()) % unit.size();
            const std::size_t n = std::min(piece.size(), units.size() - at);
            same = same && piece.substr(0, n) == std::string_view(units).substr(at, n);
            piece.remove_prefix(n);
            received += n;
        }
        return true;
    };
    const FilterResult run = RunFilter({.Args = {"-"}}, blocks, check);
    ASSERT_TRUE(run.Status.has_value());
    EXPECT_EQ(run.Status->Code, 0) << run.Errors;
    EXPECT_TRUE(same);
    EXPECT_EQ(received, lines * unit.size() - 5);
}

// An output file that exists is replaced only when -y answers for the user; the file a
// filter run reads is never the one it writes.
TEST(FilterRun, AFileIsReplacedOnlyWithYesAndNeverTheInput) {
    ScratchDir dir;
    dir.Write("out.txt", "old");
    dir.Write("in.txt", Text);
    std::string out;
    const FilterResult refused =
        RunFilter({.Args = {"-", "out.txt"}, .WorkingDir = dir.Path()}, Whole(Text), Into(out));
    ASSERT_TRUE(refused.Status.has_value());
    EXPECT_EQ(refused.Status->Code, 1);
    EXPECT_EQ(refused.Errors, "kelvo: " + dir.DosPath() + "\\OUT.TXT: already exists; -y replaces it\n");
    EXPECT_EQ(dir.Read("out.txt"), "old");

    const FilterResult replaced =
        RunFilter({.Args = {"-y", "-", "out.txt"}, .WorkingDir = dir.Path()}, Whole(Text), Into(out));
    ASSERT_TRUE(replaced.Status.has_value());
    EXPECT_EQ(replaced.Status->Code, 0) << replaced.Errors;
    EXPECT_EQ(dir.Read("out.txt"), FileRunOutput({}, Text));

    // kelvo in.txt - >> in.txt would read its own output for ever.
    const FilterResult same = RunFilter({.Args = {"in.txt", "-"}, .WorkingDir = dir.Path()}, Whole(""),
                                        Into(out), dir.Path() + "/in.txt");
    ASSERT_TRUE(same.Status.has_value());
    EXPECT_EQ(same.Status->Code, 1);
    EXPECT_EQ(same.Errors, "kelvo: in.txt: Output file must not be the same as input file\n");
    EXPECT_EQ(dir.Read("in.txt"), Text);
}

// A stream closed by whoever started the program has no text to give or take: the run says
// so and fails, where reading nothing or writing into nothing would have passed for success.
TEST(FilterRun, AClosedStreamIsNoSuccess) {
    struct Case {
        std::vector<std::string> Args;
        int Closed;
        std::string Errors;
    };
    const Case cases[] = {
        {{"in.txt", "-"}, STDOUT_FILENO, "kelvo: -: standard output is closed\n"},
        {{"-"}, STDOUT_FILENO, "kelvo: -: standard output is closed\n"},
        {{"-", "out.txt"}, STDIN_FILENO, "kelvo: -: standard input is closed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        ScratchDir dir;
        dir.Write("in.txt", Text);
        const ScriptedResult run =
            RunScripted({.Args = c.Args, .WorkingDir = dir.Path(), .ClosedDescriptors = {c.Closed}}, "");
        ASSERT_TRUE(run.Status.has_value());
        EXPECT_EQ(run.Status->Code, 1);
        EXPECT_EQ(run.Errors, c.Errors);
        EXPECT_FALSE(dir.Exists("out.txt"));
    }
}

}  // namespace
