#pragma once
// The DOS of the stand-in machine: the drives over the host file system, the open handles
// and the search under way, and the INT 21h calls that work on them. Each call keeps the
// function number, the codes and the layouts DOS gives it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/PString.h"
#include "platform/dosfs/BreakCheck.h"
#include "platform/dosfs/HostNameText.h"
#include "platform/services/DosTypes.h"

class DosState {
public:
    // hostRoot is drive C:; hostCurrentDir (absolute, inside hostRoot) the current
    // directory, or empty for the root. breakCheck runs on every read and write, and must
    // live as long as this state.
    DosState(std::string hostRoot, std::string hostCurrentDir, const BreakCheck& breakCheck);
    ~DosState();
    DosState(const DosState&) = delete;
    DosState& operator=(const DosState&) = delete;

    // The calls the program makes through platform/services/Dos.h, one member each; the
    // function numbers and the arguments' meanings are given there.
    DosError Open(std::string_view name, uint8_t accessMode, uint16_t& handle);
    DosError Create(std::string_view name, uint8_t attr, uint16_t& handle);
    DosError Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead);
    DosError Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytesWritten);
    DosError Close(uint16_t handle);
    DosError GetAttributes(std::string_view name, uint8_t& attr);
    uint8_t CurrentDrive();
    DosError CurrentDirectory(uint8_t drive, PString<64>& path);
    void SetDta(DosSearchRec* dta);
    DosError FindFirst(std::string_view pattern, uint8_t attr);
    DosError FindNext();
    bool NamesSameFile(std::string_view first, std::string_view second);
    // Not DOS calls: standard handle 0 or 1 is the regular file name names; both are one
    // regular file. A filter run must never write the file it reads.
    bool StandardHandleNames(uint16_t handle, std::string_view name);
    bool StandardHandlesShareAFile() const;
    // 42h, which the program does not call: origin 0 start, 1 position, 2 end; the new
    // position from the start.
    DosError Seek(uint16_t handle, uint8_t origin, int32_t distance, uint32_t& position);
    // Not DOS calls: the handle's reads and writes convert the LF-only text form from here
    // on (see LfText.h); or its first read finds the form from the bytes (FoundForm.h),
    // and its transfers take that one; and whether its transfers are in the LF-only form
    // (a form still to be found is found now, and the reads after give the same bytes).
    DosError SetLfText(uint16_t handle);
    DosError FindTextForm(uint16_t handle);
    DosError LfTextOf(uint16_t handle, bool& lfText);
    // Not a DOS call: a parameter of the command line, given as a host path, made the DOS
    // name of the file that host path names. See CommandLineNames.cpp.
    std::string CommandLineName(std::string_view param);
    // Not a DOS call: the created files closed so far that kept their temporary name.
    const std::vector<KeptOutput>& KeptOutputs() const;
    // Not a DOS call: a created file has been closed whole under its name, every transfer
    // of the run so far done.
    bool OutputCompleted() const;
    // Not a DOS call: the host name of the existing entry the last part of name stands
    // for, as the screen shows it; empty when name names no entry. See HostNameText.cpp.
    HostNameText HostNameOf(std::string_view name);
    // Not a DOS call: where the link name stands for leads, as a whole host path for the
    // screen; empty when name names no link. See HostNameText.cpp.
    LongStr LinkTargetOf(std::string_view name);
    // Not a DOS call: the 8.3 name and the whole name of the file name stands for; see
    // platform/services/Dos.h and HostNameText.cpp.
    bool EntryNamesOf(std::string_view name, EntryNameStr& shortName, LongStr& wholeName);
    // Not a DOS call: a DOS name as the screen shows it; see platform/services/Dos.h and
    // HostNameText.cpp.
    LongStr NameForScreen(std::string_view name);
    // Not a DOS call: the new file name, when it is created, spelt on the host after the
    // existing file model; see platform/services/Dos.h and SpelledNames.cpp.
    void SpellLike(std::string_view name, std::string_view model);

    struct Impl;
    Impl& Get() { return *State; }

private:
    std::unique_ptr<Impl> State;
    const BreakCheck& Break;
};
