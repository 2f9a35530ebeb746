#pragma once
// Inside the DOS state: the drives over the host, the handle table and the search under
// way. Only the DOS services of this layer include it.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SixteenBits.h"
#include "platform/dosfs/DosDirectory.h"
#include "platform/dosfs/DosHost.h"
#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/HostFile.h"
#include "platform/dosfs/InPlaceCopy.h"
#include "platform/dosfs/LfText.h"
#include "platform/dosfs/UncommittedFile.h"
#include "platform/dosfs/UniqueFd.h"

// DOS gives a program 20 handles, and the five standard devices hold 0..4.
inline constexpr uint16_t FirstFileHandle = 5;
inline constexpr std::size_t FileHandleCount = 15;

// Drive numbers as function 47h counts them (1 is A:).
inline constexpr uint8_t DriveC = 3;
inline constexpr uint8_t DriveD = 4;

struct DosHandleSlot {
    DosHandleSlot() = default;
    // A handle the program never closed still puts what it gathered on the host when the
    // machine goes, as DOS closes a program's files when it ends: a file written in place
    // keeps every byte written, a temporary one is removed after.
    ~DosHandleSlot() {
        if (Fd.Valid()) Io.Flush(Fd.Get());
        // The run did not close the file: the bytes it held before go back.
        if (!CutPending) Saved.WriteBack();
    }
    DosHandleSlot(const DosHandleSlot&) = delete;
    DosHandleSlot& operator=(const DosHandleSlot&) = delete;

    UniqueFd Fd;
    uint8_t AccessMode = 0;
    // A created file waiting for its close to take its name.
    UncommittedFile Output;
    // A file created in place, under its own name, is cut to nothing only when it is first
    // read, written or closed: a run that ends before that leaves it as it was.
    bool CutPending = false;
    // The old bytes of a file written in place, until the close says what becomes of them.
    InPlaceCopy Saved;
    // Made by function 3Ch: a file the run writes, not one it reads.
    bool Created = false;
    // The reads and writes of Fd, in large blocks. Declared last, so it ends first: a
    // transfer still under way finishes on the descriptor before anything else goes.
    HostFile Io;
};

// The find-first / find-next search. DOS keeps it in the reserved bytes of the search
// record; here the record keeps the search's serial number, and the directory read once
// at find-first is kept here, sorted, until the next find-first.
struct DosSearch {
    DosDirView View;
    UniqueFd DirFd;
    FcbName Pattern{};
    uint8_t Attr = 0;
    uint8_t Drive = 0;
    bool HasDotEntries = false;  // a subdirectory lists "." and ".." first
    bool Active = false;
    std::size_t Next = 0;  // position in the listing, the dot entries counted
    uint32_t Serial = 0;
};

// A name given on the command line for an entry that was not there, or a new name made after
// another file (a default output after its input): created, it takes the host name as it was
// written or as the other is spelt, case and all.
struct WrittenName {
    dev_t Device = 0;  // the directory it lies in
    ino_t Inode = 0;
    std::string Dos;   // its last name as DOS was given it
    std::string Host;  // as it was written
};

// Handles 0 and 1 are streams, read and written straight from and into the program's
// blocks; only the LF-only text form and the bytes its form is found from go through a
// buffer, made the first time one is needed.
struct StandardStreams {
    static constexpr std::size_t HeldBytes = MaxWord;
    bool InputLfText = false;
    bool OutputLfText = false;
    bool InputFormToFind = false;  // the first read finds the input's form first
    bool InputEnded = false;       // a read met the end of the input
    bool PipesGrown = false;
    LfReading Reading;
    LfWriting Writing;
    std::unique_ptr<char[]> Held;  // the input's bytes read and not yet given
    std::size_t HeldStart = 0;
    std::size_t HeldEnd = 0;
    std::unique_ptr<char[]> Packed;  // a block's worth and a held CR, as the output takes it
};

struct DosState::Impl {
    std::string HostRoot;        // drive C:
    std::string HostCurrentDir;  // as the machine was given it

    // Worked out at the first call that needs the drives.
    bool DrivesReady = false;
    std::vector<std::string> CurrentDir;  // host names from the root of C: down
    std::string CurrentDirDos;            // its DOS form, without drive and leading "\"
    // When the DOS form of the current directory would pass DOS's 63 characters, D:
    // stands for it, as SUBST would make it, and is the current drive.
    bool Substituted = false;
    std::string SubstRoot;

    std::array<DosHandleSlot, FileHandleCount> Handles;
    DosNameMemory ShortNames;  // every 8.3 name given out in this run
    std::vector<WrittenName> WrittenNames;

    // A read or write of a file failed, or placed less than asked (a full disk): whatever
    // the run writes from here on is incomplete, so no file it creates replaces another.
    bool TransferFailed = false;
    std::vector<KeptOutput> Kept;
    // A created file was closed whole under its name, with no transfer failed.
    bool OutputCompleted = false;

    StandardStreams Streams;

    DosSearchRec DefaultDta{};  // DOS's default transfer area until 1Ah sets one
    DosSearchRec* Dta = nullptr;
    DosSearch Search;

    void EnsureDrives();
    // The process is in a directory the host cannot name, given as a relative path.
    bool CurrentDirUnnamed() const { return !HostCurrentDir.empty() && HostCurrentDir.front() != '/'; }
    DosSearchRec& TransferArea() { return Dta != nullptr ? *Dta : DefaultDta; }
    DosHandleSlot* Slot(uint16_t handle);
    // Before slot moves data: every other handle on the same host file puts what it has
    // gathered on the host, and when slot writes, drops the chunk it read.
    void ShareFile(DosHandleSlot& slot, bool writing);
};

// DOS handles 0 and 1, the host's standard input and output (DosStandardIo.cpp).
bool IsStandardHandle(uint16_t handle);
DosError ReadStandard(DosState::Impl& dos, const BreakCheck& breakCheck, char* bytes, uint16_t count,
                      uint16_t& bytesRead);
DosError WriteStandard(DosState::Impl& dos, const BreakCheck& breakCheck, const char* bytes, uint16_t count,
                       uint16_t& bytesWritten);
DosError CloseStandard(DosState::Impl& dos, const BreakCheck& breakCheck, uint16_t handle);
void SetStandardLfText(DosState::Impl& dos, uint16_t handle);
void FindStandardInputForm(DosState::Impl& dos);
// The standard handle is a regular file, the one hostPath names; both standard handles are
// one regular file.
bool StandardHandleIsFile(uint16_t handle, const std::string& hostPath);
bool StandardHandlesSameFile();

// The host name a new entry dosName in hostDir takes because the command line gave it so
// (CommandLineNames.cpp) or it was made after another file (SpelledNames.cpp); false when
// neither gave such a name.
bool WrittenHostName(const DosState::Impl& dos, const std::string& hostDir, std::string_view dosName,
                     std::string& hostName);

// The part of hostPath below root; false when it lies outside.
bool RelativeToRoot(std::string_view root, std::string_view hostPath, std::string_view& rest);
// The 8.3 name a directory has in its parent, as a listing of the parent shows it.
EntryNameStr ShortNameIn(const std::string& parent, const std::string& hostName, DosNameMemory& memory);
