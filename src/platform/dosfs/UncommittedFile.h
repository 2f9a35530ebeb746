#pragma once
// A file created through DOS is written under a hidden temporary name in its own directory
// and takes its name only when the program closes it, in one rename. Until then a file of
// that name keeps every byte it had, so a run that ends any other way (Esc, a script that
// ran out, a signal, a crash) leaves it as it was, and the temporary file goes with the
// process. A run that failed keeps the file it was to replace as it was, and the new bytes
// under the temporary name (Keep).
//
// The temporary name is "." + the file's host name + ".kelvo-" + six random letters and
// digits: a dot-file, so no host listing shows it; left out of every DOS listing here; and
// random, so no user would type it and no two runs share it. It still says whose it is,
// should one be found after a commit that failed or a process that was killed.
//
// Everything is done through a handle on the directory, never by its path: a directory
// renamed or moved during the run still gets its file renamed in it, or removed from it.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/dosfs/UniqueFd.h"
#include "platform/services/DosTypes.h"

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
    // Gives up the commit and keeps the temporary file with everything written to it: the
    // file of the final name stays as it was.
    void Keep();
    // Removes the temporary file; nothing when none is waiting.
    void Discard();
    bool Pending() const { return Entry >= 0; }
    // The file takes the place of one that exists.
    bool Replaces() const { return Replacing; }
    const std::string& FinalPath() const { return Final; }
    // The host path of the temporary file as its directory is named now, wherever it was
    // moved since the create; empty when none is waiting. Asked before a commit, it says
    // where the bytes stay should the rename be refused.
    std::string TempPathNow() const;
    // The folder of the file was removed since the create: the temporary file went with it,
    // and no rename can bring it back under any name.
    bool FolderRemoved() const;

private:
    // Takes the file out of the table of files to remove, with the signals held back.
    void Forget();

    std::string Final;
    std::string Name;  // the temporary file's name in Dir
    UniqueFd Dir;
    int Entry = -1;  // its place in the table of files to remove when the process ends
    bool Replacing = false;
};

// Six random letters and digits, as a temporary name ends.
std::string RandomPart();

// True for a name that UncommittedFile::Create gives.
bool IsUncommittedName(std::string_view hostName);

// Removes every temporary file that was not committed. Only async-signal-safe calls: a
// signal or crash handler calls it just before the process ends.
void RemoveUncommittedFiles();
