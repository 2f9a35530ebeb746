#pragma once
// A file created through DOS is written under a hidden temporary name in its own directory
// and takes its name only when the program closes it, in one rename. Until then a file of
// that name keeps every byte it had, so a run that ends any other way (Esc, a script that
// ran out, a signal, a crash) leaves it as it was, and the temporary file goes with the
// process.
//
// The temporary name is "." + the file's host name + ".kelvo-" + six random letters and
// digits: a dot-file, so no host listing shows it; left out of every DOS listing here; and
// random, so no user would type it and no two runs share it. It still says whose it is,
// should one be found after a commit that failed or a process that was killed.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/dosfs/DosTypes.h"
#include "platform/dosfs/UniqueFd.h"

class UncommittedFile {
public:
    UncommittedFile() = default;
    ~UncommittedFile() { Discard(); }
    UncommittedFile(const UncommittedFile&) = delete;
    UncommittedFile& operator=(const UncommittedFile&) = delete;

    // Makes the temporary file beside finalPath and opens it for reading and writing.
    // replaced: the regular file finalPath names now, whose permission bits (and owner,
    // where the host allows it) the new file takes; null for a name not there yet, whose
    // file gets mode as an ordinary create would (the umask applies). False, with errno
    // set, when no new file can be made in that directory, or when the rename over the
    // replaced file is sure to be refused (a shared folder where others own it).
    bool Create(const std::string& finalPath, const struct stat* replaced, mode_t mode, UniqueFd& fd);
    // Gives the temporary file its name. A new name that some other process took in the
    // meantime is not taken over. When the rename is refused the temporary file stays, with
    // everything written to it, and the DOS code of the refusal is returned.
    DosError Commit();
    // Removes the temporary file; nothing when none is waiting.
    void Discard();
    bool Pending() const { return Entry >= 0; }
    const std::string& TempPath() const { return Temp; }

private:
    std::string Final;
    std::string Temp;
    int Entry = -1;  // its place in the table of files to remove when the process ends
    bool Replaces = false;
};

// True for a name that UncommittedFile::Create gives.
bool IsUncommittedName(std::string_view hostName);

// Removes every temporary file that was not committed. Only async-signal-safe calls: a
// signal or crash handler calls it just before the process ends.
void RemoveUncommittedFiles();
