#include "platform/services/FirstBlock.h"

#include "platform/machine/Machine.h"
#include "platform/services/Dos.h"
#include "platform/services/FoundText.h"

FirstBlock ReadFirstBlock(std::string_view name, uint8_t* block, uint16_t count) {
    FirstBlock read;
    uint16_t handle = 0;
    if (DosOpen(name, 0, handle) != DosError::None) {
        read.Failed = true;
        return read;
    }
    const TextForm told = TheMachine().Options.Form;
    bool readOk = true;
    bool readAgain = true;
    if (told == TextForm::Found) {
        // Found as the run's first read finds it, from the bytes as the file holds them; a
        // file that holds a CR is DOS text however it goes on.
        readOk = DosRead(handle, block, count, read.Bytes) == DosError::None;
        read.LfOnly = readOk && LooksLikeUnixText(block, read.Bytes);
        readAgain = read.LfOnly;
        if (read.LfOnly) DosGiveAgain(handle, block, read.Bytes);
    } else {
        read.LfOnly = told == TextForm::Unix;
    }
    if (readOk && readAgain) {
        if (read.LfOnly) DosSetLfText(handle);
        readOk = DosRead(handle, block, count, read.Bytes) == DosError::None;
    }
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
        read.WholeInput = false;
    }
    return read;
}
