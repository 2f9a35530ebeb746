#pragma once
// A full disk for part of a test: the part runs in a child process whose file-size limit
// is the disk's size, so that this process keeps its own limit. A write past the limit
// places what fits and then fails with EFBIG, as a full disk does; SIGXFSZ is ignored in
// the child, as the host lets the limit's own signal pass for the program.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// The exit code the part returns, or -1 when the child could not run or did not exit.
inline int ExitCodeOnFullDisk(rlim_t diskBytes, const std::function<int()>& part) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{diskBytes, diskBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        ::_exit(part());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
