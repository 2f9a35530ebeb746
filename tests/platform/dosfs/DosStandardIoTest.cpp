// DOS handle 1 over the host's standard output fails as a file does: a full disk places
// what fits and gives the shorter count, any other failure is a write fault, and after
// either no output of the run counts as complete, in both text forms. Each case runs in a
// child process with its own descriptor 1, so that the test's own output stays where it is.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "DosTestFiles.h"

namespace {

// The exit code of part, run in a child whose descriptor 1 is the host file path opened
// with flags; -1 when the child did not run or did not exit.
int ExitCodeWithStandardOutput(const std::string& path, int flags, const std::function<int()>& part) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int fd = ::open(path.c_str(), flags, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(125);
        ::_exit(part());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

using DosStandardIoTest = DosFilesTest;

TEST_F(DosStandardIoTest, AFailedWriteLeavesNoOutputComplete) {
    enum class Outcome { Whole, ShortCount, Fault };
    struct Case {
        const char* Name;
        std::string Path;
        int Flags;
        Outcome Written;
    };
    const Case cases[] = {
        {"a file", Root.Host("out.txt"), O_WRONLY | O_CREAT | O_TRUNC, Outcome::Whole},
        {"a full disk", "/dev/full", O_WRONLY, Outcome::ShortCount},
        {"a descriptor that takes no writes", Root.Host("in.txt"), O_RDONLY, Outcome::Fault},
    };
    Root.Write("in.txt", "");
    const std::string text = "one\r\ntwo\r\n";
    for (const Case& c : cases) {
        for (const bool lfText : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (lfText ? ", LF-only text" : ", DOS text"));
            Boot();
            // Each fault found sets a bit of the child's exit code.
            const int faults = ExitCodeWithStandardOutput(c.Path, c.Flags, [&] {
                int found = 0;
                if (lfText) DosSetLfText(DosHandle::StandardOutput);
                uint16_t written = 0;
                const auto count = static_cast<uint16_t>(text.size());
                const DosError error = DosWrite(DosHandle::StandardOutput, text.data(), count, written);
                const Outcome outcome = error != DosError::None ? Outcome::Fault
                                        : written < count       ? Outcome::ShortCount
                                                                : Outcome::Whole;
                if (outcome != c.Written) found |= 1;
                if (error != DosError::None && error != DosError::WriteFault) found |= 2;
                const DosError closed = DosClose(DosHandle::StandardOutput);
                if (closed != DosError::None) found |= 4;
                if (TheMachine().Dos.OutputCompleted() != (c.Written == Outcome::Whole)) found |= 8;
                return found;
            });
            EXPECT_EQ(faults, 0)
                << "1: the write's outcome, 2: its code, 4: the close, 8: the output complete";
        }
    }
}

}  // namespace
