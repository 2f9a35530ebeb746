#include "platform/services/FirstBlock.h"

#include "platform/machine/Machine.h"
#include "platform/services/Dos.h"

namespace {

// The handle reads in the form the run's input takes: told, or found by the handle from
// the file's own first bytes, as the run's handle finds it.
bool TellForm(uint16_t handle) {
    const TextForm told = TheMachine().Options.Form;
    if (told == TextForm::Found) return DosFindTextForm(handle) == DosError::None;
    if (told == TextForm::Unix) return DosSetLfText(handle) == DosError::None;
    return true;
}

}  // namespace

FirstBlock ReadFirstBlock(std::string_view name, uint8_t* block, uint16_t count) {
    FirstBlock read;
    uint16_t handle = 0;
    if (DosOpen(name, 0, handle) != DosError::None) {
        read.Failed = true;
        return read;
    }
    bool readOk = TellForm(handle) && DosRead(handle, block, count, read.Bytes) == DosError::None;
    readOk = readOk && DosLfTextOf(handle, read.LfOnly) == DosError::None;
    read.WholeInput = read.Bytes < count;
    if (readOk && !read.WholeInput) {
        // A full block may be all there is: one byte more, and none comes, tells so.
        uint8_t next = 0;
        uint16_t nextBytes = 0;
        readOk = DosRead(handle, &next, 1, nextBytes) == DosError::None;
        read.WholeInput = nextBytes == 0;
    }
    DosClose(handle);
    read.Failed = !readOk;
    if (!readOk) {
        read.Bytes = 0;
        read.LfOnly = false;
        read.WholeInput = false;
    }
    return read;
}
