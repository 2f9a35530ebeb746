#include "platform/services/UnixText.h"

#include <algorithm>
#include <array>

#include "platform/services/Dos.h"

namespace {

constexpr uint8_t Cr = 13;
constexpr uint8_t Lf = 10;

// The output's bytes, gathered for one DOS write at a time.
class WriteGather {
public:
    explicit WriteGather(uint16_t handle) : Handle(handle) {}

    DosError Put(uint8_t byte, bool& full) {
        Bytes[Count++] = byte;
        return Count == Bytes.size() ? Flush(full) : DosError::None;
    }

    DosError Flush(bool& full) {
        if (Count == 0) return DosError::None;
        uint16_t written = 0;
        const DosError error = DosWrite(Handle, Bytes.data(), Count, written);
        if (written < Count) full = false;
        Count = 0;
        return error;
    }

private:
    // One buffer for every write: the program runs on one thread, and each write empties it.
    static inline std::array<uint8_t, 4096> Bytes{};
    uint16_t Handle;
    uint16_t Count = 0;
};

}  // namespace

DosError ReadUnixText(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    uint16_t filled = 0;
    if (file.LfOwed && count > 0) {
        buffer[filled++] = Lf;
        file.LfOwed = false;
    }
    // The file's bytes are read into the back of the room left and spread forward, one or
    // two bytes each. Asking for at most half the room keeps the writing behind the
    // reading, so no byte is overwritten before it is looked at; the last byte of room
    // is asked for alone.
    while (filled < count) {
        const auto room = static_cast<uint16_t>(count - filled);
        const auto ask = std::max<uint16_t>(static_cast<uint16_t>(room / 2), 1);
        uint8_t* raw = buffer + (count - ask);
        uint16_t got = 0;
        const DosError error = DosRead(file.Handle, raw, ask, got);
        if (error != DosError::None) return error;
        for (uint16_t i = 0; i < got; ++i) {
            const uint8_t byte = raw[i];
            if (byte == Lf && !file.CrBefore) {
                buffer[filled++] = Cr;
                if (filled == count) {
                    file.LfOwed = true;
                } else {
                    buffer[filled++] = Lf;
                }
            } else {
                buffer[filled++] = byte;
            }
            file.CrBefore = byte == Cr;
        }
        if (got < ask) break;  // the end of the file
    }
    bytesRead = filled;
    return DosError::None;
}

DosError WriteUnixText(FileVar& file, const uint8_t* data, uint16_t count, bool& full) {
    full = true;
    WriteGather out(file.Handle);
    DosError error = DosError::None;
    for (uint16_t i = 0; i < count && error == DosError::None && full; ++i) {
        const uint8_t byte = data[i];
        if (file.CrHeld) {
            file.CrHeld = false;
            if (byte != Lf) error = out.Put(Cr, full);
        }
        if (byte == Cr) {
            file.CrHeld = true;
        } else if (error == DosError::None && full) {
            error = out.Put(byte, full);
        }
    }
    if (error == DosError::None && full) error = out.Flush(full);
    return error;
}

DosError FlushUnixText(FileVar& file, bool& full) {
    full = true;
    if (!file.CrHeld) return DosError::None;
    file.CrHeld = false;
    WriteGather out(file.Handle);
    const DosError error = out.Put(Cr, full);
    return error == DosError::None ? out.Flush(full) : error;
}
