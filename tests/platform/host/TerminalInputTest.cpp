// The terminal's byte source and the signal flags, over a pipe in place of the tty. Cases
// that end in a signal run in a death test, so the flags never leak into other tests.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include "platform/host/Signals.h"
#include "platform/host/TerminalInput.h"

namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(Fds), 0); }
    ~Pipe() {
        CloseWriter();
        ::close(Fds[0]);
    }
    int Reader() const { return Fds[0]; }
    void Write(std::string_view bytes) {
        ASSERT_EQ(::write(Fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriter() {
        if (Fds[1] >= 0) ::close(Fds[1]);
        Fds[1] = -1;
    }

private:
    int Fds[2] = {-1, -1};
};

TEST(TerminalByteSource, BytesThenTimeout) {
    Pipe input;
    TerminalByteSource source(input.Reader(), nullptr);
    EXPECT_TRUE(source.Timed());
    EXPECT_EQ(source.Read(0), ByteSource::Timeout);
    input.Write("\x1b[A");
    EXPECT_EQ(source.Read(0), 0x1B);
    EXPECT_EQ(source.Read(-1), '[');
    EXPECT_EQ(source.Read(0), 'A');
    EXPECT_EQ(source.Read(0), ByteSource::Timeout);
}

// The terminal gone (its other side closed) is no end of a script: the bytes read before
// still come, then the program ends as a hang-up ends it, terminal given back. SIGHUP
// ignored when the program started is never raised: the exit has its status.
TEST(TerminalByteSourceDeathTest, TerminalGoneEndsTheProgramAsAHangUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP at its default");
        EXPECT_EXIT(
            {
                ::signal(SIGHUP, ignored ? SIG_IGN : SIG_DFL);
                InstallTerminationHandlers();
                SetTerminalRestore([] {
                    const char note[] = "terminal restored";
                    [[maybe_unused]] const ssize_t put = ::write(STDERR_FILENO, note, sizeof note - 1);
                });
                Pipe input;
                input.Write("\xff");
                input.CloseWriter();
                TerminalByteSource source(input.Reader(), nullptr);
                if (source.Read(-1) != 0xFF) ::_exit(1);
                if (source.Read(-1) != ByteSource::Interrupted || !TerminationPending()) ::_exit(2);
                ServicePendingSignal();
                ::_exit(3);
            },
            [ignored](int status) {
                return ignored ? ::testing::ExitedWithCode(129)(status)
                               : ::testing::KilledBySignal(SIGHUP)(status);
            },
            "terminal restored");
    }
}

// Stands for the renderer: shows the too-small notice or the screen, as the test says.
class NoticeScreen : public ResizeListener {
public:
    void Resize() override {}
    bool ShowsNotice() const override { return Notice; }
    bool Notice = true;
};

// Under the notice the user cannot see what a key would answer: keys are read and
// dropped, and only those typed once the screen is back reach the program.
TEST(TerminalByteSource, KeysUnderTheTooSmallNoticeAreDropped) {
    Pipe input;
    NoticeScreen screen;
    TerminalByteSource source(input.Reader(), &screen);
    input.Write("y\r");
    EXPECT_EQ(source.Read(0), ByteSource::Timeout);
    EXPECT_EQ(source.Read(20), ByteSource::Timeout) << "nothing kept for later";
    screen.Notice = false;
    input.Write("n");
    EXPECT_EQ(source.Read(0), 'n');
    EXPECT_EQ(source.Read(0), ByteSource::Timeout);
}

TEST(TerminalByteSourceDeathTest, CtrlCEndsTheProgramAsSigint) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Pipe input;
            input.Write("a\x03z");
            NoticeScreen screen;
            screen.Notice = false;
            TerminalByteSource source(input.Reader(), &screen);
            if (source.Read(-1) != 'a') ::_exit(1);
            // Under the notice too: typed keys are dropped, but Ctrl-C still ends the program.
            screen.Notice = true;
            if (source.Read(-1) != ByteSource::Interrupted || !TerminationPending()) ::_exit(2);
            // Still interrupted until serviced: the program cannot read on past it.
            if (source.Read(-1) != ByteSource::Interrupted) ::_exit(3);
            ServicePendingSignal();
            ::_exit(4);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

TEST(TerminalByteSourceDeathTest, TerminationSignalInterruptsAndRestoresBeforeDying) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallTerminationHandlers();
            SetTerminalRestore([] {
                // The restore runs before the signal is raised again; say so on stderr.
                const char note[] = "terminal restored";
                [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, note, sizeof note - 1);
            });
            ::raise(SIGTERM);  // only a flag: we are still here
            Pipe input;
            TerminalByteSource source(input.Reader(), nullptr);
            if (source.Read(-1) != ByteSource::Interrupted) ::_exit(1);
            ServicePendingSignal();
            ::_exit(2);
        },
        ::testing::KilledBySignal(SIGTERM), "terminal restored");
}

TEST(SignalsDeathTest, IgnoredHangupStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // As under nohup: the user asked for the program to outlive the terminal.
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            InstallTerminationHandlers();
            ::raise(SIGHUP);
            ServicePendingSignal();
            ::_exit(TerminationPending() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SignalsDeathTest, SecondRequestWhileTheFirstWaitsEndsTheProgramByItsSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Whatever the shell that started the tests left ignored.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            InstallTerminationHandlers();
            ::raise(SIGINT);   // only a flag, never serviced here
            ::raise(SIGTERM);  // the program is stuck where no wait comes back: it ends now
            ::_exit(1);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(SignalsDeathTest, NothingPendingServicesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallTerminationHandlers();
            ServicePendingSignal();
            ::raise(SIGWINCH);  // a size change is not a request to end
            ServicePendingSignal();
            ::_exit(TakeResizeRequest() && !TakeResizeRequest() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
