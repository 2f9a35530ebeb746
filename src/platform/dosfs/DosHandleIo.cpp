// What DOS keeps right for handles that share one file: each handle's transfers go through
// its own blocks (HostFile), so the blocks of the others are put right before it moves data.
// And function 42h, which moves a handle's position, and the two calls of this machine's
// own that set how a handle's transfers go.
#include "platform/dosfs/DosState.h"

#include "platform/dosfs/DosStateImpl.h"

void DosState::Impl::ShareFile(DosHandleSlot& slot, bool writing) {
    slot.Io.Identify(slot.Fd.Get());
    for (DosHandleSlot& other : Handles) {
        if (&other == &slot || !other.Fd.Valid() || !other.Io.SameFile(slot.Io)) continue;
        other.Io.Flush(other.Fd.Get());
        if (writing) other.Io.DropReadChunk();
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

DosError DosState::SetLfText(uint16_t handle) {
    if (IsStandardHandle(handle)) {
        SetStandardLfText(*State, handle);
        return DosError::None;
    }
    DosHandleSlot* slot = State->Slot(handle);
    if (slot == nullptr) return DosError::InvalidHandle;
    slot->Io.SetLfText();
    return DosError::None;
}

DosError DosState::GiveAgain(uint16_t handle, const void* bytes, uint16_t count) {
    if (handle == DosHandle::StandardInput) {
        GiveStandardInputAgain(*State, static_cast<const char*>(bytes), count);
        return DosError::None;
    }
    DosHandleSlot* slot = State->Slot(handle);
    if (slot == nullptr) return DosError::InvalidHandle;
    slot->Io.GiveAgain(count);
    return DosError::None;
}
