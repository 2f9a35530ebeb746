/*
 * Lets a test run the program as another user: the constructor places a copy of the binary that
 * user can execute, and CannotReach tries the paths in a forked child, whose exit code becomes the
 * reason returned, empty when both can be reached.
 */
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Harness.h"

namespace {

// What the child tells about the paths it tried, as its exit code.
enum Reach : int { Reached = 0, NoUser = 1, NoProgram = 2, NoFolder = 3 };

}  // namespace

// Copy is built from Home's path, so Home must be declared before it in the class.
OtherUserProgram::OtherUserProgram(uid_t user) : User(user), Copy(Home.Path() + "/kelvo") {
    std::error_code error;
    std::filesystem::copy_file(KELVO_BINARY, Copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) ADD_FAILURE() << "copying " << KELVO_BINARY << " to " << Copy << ": " << error.message();
    if (::chmod(Copy.c_str(), 0755) != 0 || ::chmod(Home.Path().c_str(), 0755) != 0) {
        ADD_FAILURE() << "chmod in " << Home.Path() << ": " << std::strerror(errno);
    }
}

std::string OtherUserProgram::CannotReach(const std::string& workingDir) const {
    const pid_t child = ::fork();
    if (child < 0) return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
        // Groups go first, since after setuid gives up root they can no longer be changed. _exit
        // skips the exit handlers and unflushed output inherited from the test process.
        if (::setgroups(0, nullptr) != 0 || ::setgid(User) != 0 || ::setuid(User) != 0) ::_exit(NoUser);
        // access checks the real user id, which setuid called by root changes too.
        if (::access(Copy.c_str(), X_OK) != 0) ::_exit(NoProgram);
        if (::access(workingDir.c_str(), X_OK) != 0) ::_exit(NoFolder);
        ::_exit(Reached);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the reach test did not end";
    const std::string who = "user " + std::to_string(User);
    switch (WEXITSTATUS(status)) {
        case Reached:
            return {};
        case NoUser:
            return "cannot become " + who;
        case NoProgram:
            return who + " cannot run " + Copy + ": a folder on its way is closed to that user";
        case NoFolder:
            return who + " cannot enter " + workingDir + ": a folder on its way is closed to that user";
        default:
            return "the reach test gave an unknown answer";
    }
}
