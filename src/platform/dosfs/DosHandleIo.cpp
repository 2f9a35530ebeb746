// What DOS keeps right for handles that share one file: each handle's transfers go through
// its own blocks (HostFile), so the blocks of the others are put right before it moves data.
// And function 42h, which moves a handle's position, and the calls of this machine's own
// that set how a handle's transfers go and tell how they go.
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

DosError DosState::FindTextForm(uint16_t handle) {
    if (handle == DosHandle::StandardInput) {
        FindStandardInputForm(*State);
        return DosError::None;
    }
    // The standard output gives no bytes to find a form from.
    if (handle == DosHandle::StandardOutput) return DosError::None;
    DosHandleSlot* slot = State->Slot(handle);
    if (slot == nullptr) return DosError::InvalidHandle;
    slot->Io.FindTextForm();
    return DosError::None;
}

DosError DosState::LfTextOf(uint16_t handle, bool& lfText) {
    lfText = false;
    const DosHandleSlot* slot = IsStandardHandle(handle) ? nullptr : State->Slot(handle);
    if (!IsStandardHandle(handle) && slot == nullptr) return DosError::InvalidHandle;
    const bool toFind = slot != nullptr
                            ? slot->Io.FormPending()
                            : handle == DosHandle::StandardInput && State->Streams.InputFormToFind;
    if (toFind) {
        // A read of no bytes finds the form, with every check a read makes, and gives
        // nothing: the next read starts where it would have.
        char none = 0;
        uint16_t got = 0;
        const DosError error = Read(handle, &none, 0, got);
        if (error != DosError::None) return error;
    }
    if (slot != nullptr) {
        lfText = slot->Io.LfTextOn();
    } else {
        const StandardStreams& streams = State->Streams;
        lfText = handle == DosHandle::StandardInput ? streams.InputLfText : streams.OutputLfText;
    }
    return DosError::None;
}
