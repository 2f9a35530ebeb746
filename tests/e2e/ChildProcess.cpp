#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace e2e {
namespace {

volatile sig_atomic_t ForegroundAsked = 0;
void OnForegroundAsked(int) { ForegroundAsked = 1; }

// Variables that would change what the program shows; a test that wants one says so.
bool Scrubbed(std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    return name == "TERM" || name == "NO_COLOR" || name == "COLUMNS" || name == "LINES" ||
           name == "ESCDELAY" || name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_") ||
           name == "TERMINFO" || name == "TERMINFO_DIRS" || name == "KELVO_OPTIONS";
}

std::vector<std::string> ChildEnvironment(const KelvoRun& run) {
    std::vector<std::pair<std::string, std::optional<std::string>>> wanted;
    wanted.emplace_back("TERM", run.Term);
    wanted.emplace_back("LC_ALL", run.Locale);
    for (const auto& entry : run.Env) wanted.push_back(entry);
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (Scrubbed(text)) continue;
        const std::string_view name = text.substr(0, text.find('='));
        bool overridden = false;
        for (const auto& [wantedName, value] : wanted) overridden = overridden || wantedName == name;
        if (!overridden) env.emplace_back(text);
    }
    for (const auto& [name, value] : wanted) {
        if (!value) continue;
        // The last word wins, so that Env can override TERM and LC_ALL.
        const std::string prefix = name + "=";
        std::erase_if(env, [&prefix](const std::string& e) { return e.starts_with(prefix); });
        env.push_back(name + "=" + *value);
    }
    return env;
}

}  // namespace

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

ExitStatus StatusOf(int status) {
    ExitStatus result;
    if (WIFEXITED(status)) {
        result.Exited = true;
        result.Code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
    }
    return result;
}

ChildCommand::ChildCommand(const KelvoRun& run)
    : Env(ChildEnvironment(run)),
      FileSizeLimitBytes(run.FileSizeLimitBytes),
      IgnoredSignals(run.IgnoredSignals),
      OneProcessor(run.OneProcessor),
      ClosedDescriptors(run.ClosedDescriptors),
      User(run.User),
      StdinFrom(run.StdinFrom),
      StdoutTo(run.StdoutTo),
      StdoutReaderGone(run.StdoutReaderGone),
      InBackground(run.InBackground) {
    Args.emplace_back(run.Program.empty() ? std::string(KELVO_BINARY) : run.Program);
    for (const auto& arg : run.Args) Args.push_back(arg);
    for (auto& arg : Args) Argv.push_back(arg.data());
    Argv.push_back(nullptr);
    for (auto& entry : Env) Envp.push_back(entry.data());
    Envp.push_back(nullptr);
}

[[noreturn]] void ExecChild(ChildCommand& command, const std::string& dir) {
    // The crash cases end the program with SEGV and friends; no core files from them.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (command.FileSizeLimitBytes) {
        const rlimit fileSize{*command.FileSizeLimitBytes, *command.FileSizeLimitBytes};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
    }
    if (command.OneProcessor) {
        cpu_set_t allowed;
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) ::_exit(125);
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) ++first;
        CPU_ZERO(&allowed);
        CPU_SET(first, &allowed);
        if (::sched_setaffinity(0, sizeof allowed, &allowed) != 0) ::_exit(125);
    }
    // An ignored signal stays ignored across exec, and so does the signal mask. The program
    // starts as a terminal starts its shell, every signal at its default and none blocked,
    // whatever the test process was given (a shell's background job ignores SIGINT and
    // SIGQUIT; a scripted run ignores SIGPIPE); then the run's own ignored signals.
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) ::signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signalNumber : command.IgnoredSignals) ::signal(signalNumber, SIG_IGN);
    if (command.User &&
        (::setgroups(0, nullptr) != 0 || ::setgid(*command.User) != 0 || ::setuid(*command.User) != 0)) {
        ::_exit(124);
    }
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    if (!command.StdinFrom.empty()) {
        const int fd = ::open(command.StdinFrom.c_str(), O_RDONLY);
        if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) ::_exit(125);
        ::close(fd);
    }
    if (!command.StdoutTo.empty()) {
        const int fd = ::open(command.StdoutTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(125);
        ::close(fd);
    }
    if (command.StdoutReaderGone) {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) ::_exit(125);
        ::close(ends[0]);
        ::close(ends[1]);
    }
    for (const int fd : command.ClosedDescriptors) ::close(fd);
    ::execve(command.Argv[0], command.Argv.data(), command.Envp.data());
    ::_exit(127);
}

[[noreturn]] void ExecAsJob(ChildCommand& command, const std::string& dir, int reportFd) {
    // Ignored, as a shell ignores them for itself. The program's child takes the terminal
    // before exec, as a shell's child does, so that the program never starts in the
    // background; from a background group that takes a SIGTTOU ignored. ExecChild puts
    // every signal back to its default. SIGHUP too: the terminal's hang-up goes to this
    // process, the session's leader, which stays to report how the program ends.
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGTTIN, SIG_IGN);
    ::signal(SIGTSTP, SIG_IGN);
    ::signal(SIGUSR1, OnForegroundAsked);
    const pid_t program = ::fork();
    if (program == 0) {
        if (::setpgid(0, 0) != 0) ::_exit(122);
        if (!command.InBackground && ::tcsetpgrp(STDIN_FILENO, ::getpid()) != 0) ::_exit(122);
        ExecChild(command, dir);
    }
    if (program < 0) ::_exit(123);
    [[maybe_unused]] const ssize_t reported = ::write(reportFd, &program, sizeof program);
    ::close(reportFd);
    // As a shell does: the terminal is this process's while the program is stopped, and
    // SIGUSR1 is fg (the terminal back to the program's group, then SIGCONT).
    int status = 0;
    for (;;) {
        if (ForegroundAsked != 0) {
            ForegroundAsked = 0;
            ::tcsetpgrp(STDIN_FILENO, program);
            ::kill(program, SIGCONT);
        }
        const pid_t got = ::waitpid(program, &status, WUNTRACED | WNOHANG);
        if (got < 0 && errno != EINTR) ::_exit(121);
        if (got == program && WIFSTOPPED(status)) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        if (got == program && !WIFSTOPPED(status)) break;
        if (got <= 0 || WIFSTOPPED(status)) ::usleep(2000);
    }
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    // Ended by a signal: this process ends by the same one, with no core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int signalNumber = WTERMSIG(status);
    ::signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::kill(::getpid(), signalNumber);
    ::_exit(120);
}

}  // namespace e2e

using namespace e2e;

ScriptedResult RunScripted(const KelvoRun& run, std::string_view input, std::chrono::milliseconds timeout) {
    ScriptedResult result;
    ChildCommand command(run);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::setsid();  // no controlling terminal: a scripted run never sees one
        ExecChild(command, run.WorkingDir);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    ::signal(SIGPIPE, SIG_IGN);  // a program that ends before reading all input
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    const auto deadline = Clock::now() + timeout;
    std::size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    int outFd = out[0];
    int errFd = err[0];
    while (outFd >= 0 || errFd >= 0) {
        const int leftMs = MillisecondsLeft(deadline);
        if (leftMs == 0) break;
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (::poll(fds, 3, leftMs) < 0 && errno != EINTR) break;
        char buffer[8192];
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? outFd : errFd;
            if (fd < 0 || fds[i].revents == 0) continue;
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? result.Output : result.Errors).append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
        if (inFd >= 0 && fds[2].revents != 0) {
            const ssize_t put = ::write(inFd, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    for (const int fd : {inFd, outFd, errFd}) {
        if (fd >= 0) ::close(fd);
    }
    int status = 0;
    if (outFd >= 0 || errFd >= 0) {
        // The deadline passed with the program still writing or waiting.
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return result;
    }
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.Status = StatusOf(status);
    return result;
}
