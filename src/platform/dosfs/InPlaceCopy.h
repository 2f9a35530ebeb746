#pragma once
// An output that must be written in place (its folder allows no new file, or a shared
// folder where the rename would be refused) has no old file left to keep when the run
// fails. Before its first byte is cut, its old bytes are copied to a private file under
// $TMPDIR (else the system's temporary folder): mode 600, made with O_EXCL. A run that
// completes removes the copy; one that fails, or that a signal ends, writes the bytes back
// and removes it. Copied in fixed chunks, whatever the file's size.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/services/DosTypes.h"

class InPlaceCopy {
public:
    InPlaceCopy() = default;
    // A copy still waiting goes back: its output was never closed.
    ~InPlaceCopy() { WriteBack(); }
    InPlaceCopy(const InPlaceCopy&) = delete;
    InPlaceCopy& operator=(const InPlaceCopy&) = delete;

    // Copies the file open for reading and writing on outputFd. False when no copy can be
    // made (no room, a temporary folder that cannot be written): nothing is left behind.
    bool Make(int outputFd, const std::string& outputPath);
    // The old bytes back into the output; true when they are all there, and the copy gone.
    // Otherwise the copy stays, at CopyPath.
    bool WriteBack();
    // The run completed: the copy goes.
    void Discard();
    bool Pending() const { return Entry >= 0; }
    const std::string& CopyPath() const { return Path; }

private:
    int Entry = -1;  // its place in the table a signal's end reads
    std::string Path;
};

// Writes back every copy still waiting. Only async-signal-safe calls: the end of a run
// by a signal or a crash calls it, with the process's transfers stopped.
void WriteBackInPlaceCopies();
// The outputs written back since the last call, for the lines that tell the user; then
// forgotten.
std::vector<WrittenBackOutput> TakeWrittenBack();
