// What DOS keeps right for handles that share one file: each handle's transfers go through
// its own blocks (HostFile), so the blocks of the others are put right before it moves data.
// And function 42h, which moves a handle's position.
#include "platform/dosfs/DosState.h"

#include "platform/dosfs/DosStateImpl.h"

void DosState::Impl::ShareFile(DosHandleSlot& slot, bool writing) {
    slot.Io.Identify(slot.Fd.Get());
    for (DosHandleSlot& other : Handles) {
        if (&other == &slot || !other.Fd.Valid() || !other.Io.SameFile(slot.Io)) continue;
        other.Io.Flush(other.Fd.Get());
        if (writing) other.Io.DropReadAhead();
    }
}

DosError DosState::Seek(uint16_t handle, uint8_t origin, int32_t distance, uint32_t& position) {
    position = 0;
    DosHandleSlot* slot = State->Slot(handle);
    if (slot == nullptr) return DosError::InvalidHandle;
    if (origin > 2) return DosError::InvalidFunction;
    State->ShareFile(*slot, false);
    uint64_t moved = 0;
    // The position is a 32-bit count of bytes from the start.
    if (!slot->Io.Seek(slot->Fd.Get(), origin, distance, moved) || moved > UINT32_MAX) {
        return DosError::InvalidFunction;
    }
    position = static_cast<uint32_t>(moved);
    return DosError::None;
}
