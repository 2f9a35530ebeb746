#include "platform/services/FoundText.h"

#include <array>
#include <cstring>

#include "common/LineEnds.h"
#include "common/SixteenBits.h"
#include "platform/machine/Machine.h"
#include "platform/services/Dos.h"

bool LooksLikeUnixText(const uint8_t* bytes, std::size_t size) {
    return std::memchr(bytes, Cr, size) == nullptr;
}

DosError FindTextForm(FileVar& file, uint8_t* block, uint16_t count) {
    Machine& machine = TheMachine();
    if (machine.FoundForm != TextForm::Found) return DosError::None;
    // The bytes are looked at in the block the read is about to fill, when it takes them
    // all, as it does in every run with the program's usual buffers; otherwise in one
    // buffer of its own for the one input a run reads. DOS reads give less than asked only
    // at the end of the file, a pipe's included. Filled before it is read, the buffer
    // carries nothing from one run to the next; what was found is the machine's.
    static std::array<uint8_t, MaxWord> first;
    uint8_t* const bytes = count == first.size() ? block : first.data();
    uint16_t got = 0;
    const DosError error = DosRead(file.Handle, bytes, static_cast<uint16_t>(first.size()), got);
    machine.FoundForm = LooksLikeUnixText(bytes, got) ? TextForm::Unix : TextForm::Dos;
    DosGiveAgain(file.Handle, bytes, got);
    return error;
}
