#include "platform/services/UnixText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "common/LineEnds.h"
#include "platform/services/Dos.h"
#include "platform/services/HeldBytes.h"

namespace {

// The output's bytes, gathered for one DOS write at a time. A block of count bytes gives at
// most count + 1 (a CR held from the block before), so a block is one write, rarely two.
class WriteGather {
public:
    explicit WriteGather(uint16_t handle) : Handle(handle) {}

    // Stops at the first error or short write; full tells which.
    DosError Put(const uint8_t* bytes, std::size_t size, bool& full) {
        while (size > 0) {
            const std::size_t part = std::min(size, Bytes.size() - Count);
            std::memcpy(Bytes.data() + Count, bytes, part);
            Count += part;
            bytes += part;
            size -= part;
            if (Count == Bytes.size()) {
                const DosError error = Flush(full);
                if (error != DosError::None || !full) return error;
            }
        }
        return DosError::None;
    }

    DosError Flush(bool& full) {
        if (Count == 0) return DosError::None;
        uint16_t written = 0;
        const auto count = static_cast<uint16_t>(Count);
        const DosError error = DosWrite(Handle, Bytes.data(), count, written);
        if (written < count) full = false;
        Count = 0;
        return error;
    }

private:
    // One buffer for every write: the program runs on one thread, and each write empties it.
    static inline std::array<uint8_t, 65535> Bytes{};
    uint16_t Handle;
    std::size_t Count = 0;
};

// The file's bytes read but not yet handed out. A read asks the file for as many bytes as
// the block has room for; each lone LF grows to two, so the bytes that no longer fit wait
// here for the next read.
HeldBytes Carried;

// Moves carried bytes into the block, each lone LF as CR LF, until either runs out. The
// bytes between two LFs go across whole.
void Spread(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& filled) {
    while (filled < count && Carried.Start < Carried.End) {
        const uint8_t* from = Carried.Bytes.data() + Carried.Start;
        const auto most = static_cast<std::size_t>(std::min(Carried.End - Carried.Start, count - filled));
        const auto* lf = static_cast<const uint8_t*>(std::memchr(from, Lf, most));
        const auto run = static_cast<uint16_t>(lf != nullptr ? lf - from : static_cast<std::ptrdiff_t>(most));
        if (run > 0) {
            std::memcpy(buffer + filled, from, run);
            filled = static_cast<uint16_t>(filled + run);
            Carried.Start = static_cast<uint16_t>(Carried.Start + run);
            file.CrBefore = from[run - 1] == Cr;
            continue;
        }
        ++Carried.Start;
        const bool lone = !file.CrBefore;
        file.CrBefore = false;
        if (lone) {
            buffer[filled++] = Cr;
            if (filled == count) {
                file.LfOwed = true;
                continue;
            }
        }
        buffer[filled++] = Lf;
    }
}

}  // namespace

void StartUnixText(FileVar& file) {
    file.CrBefore = false;
    file.LfOwed = false;
    file.CrHeld = false;
    if (Carried.Owner == &file) Carried = {};
}

void CarryIntoUnixText(FileVar& file, const uint8_t* bytes, uint16_t size) {
    Carried.Owner = &file;
    Carried.Start = 0;
    Carried.End = size;
    std::memcpy(Carried.Bytes.data(), bytes, size);
}

DosError ReadUnixText(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    uint16_t filled = 0;
    if (file.LfOwed && count > 0) {
        buffer[filled++] = Lf;
        file.LfOwed = false;
    }
    if (Carried.Owner != &file) {
        Carried.Owner = &file;
        Carried.Start = Carried.End = 0;
    }
    Spread(file, buffer, count, filled);
    // Each byte read gives at least one byte of the block, so one read of the room left
    // fills it, unless the file ends first.
    if (filled < count) {
        const auto ask = static_cast<uint16_t>(count - filled);
        uint16_t got = 0;
        const DosError error = DosRead(file.Handle, Carried.Bytes.data(), ask, got);
        if (error != DosError::None) return error;
        Carried.Start = 0;
        Carried.End = got;
        Spread(file, buffer, count, filled);
    }
    bytesRead = filled;
    return DosError::None;
}

DosError WriteUnixText(FileVar& file, const uint8_t* data, uint16_t count, bool& full) {
    full = true;
    WriteGather out(file.Handle);
    DosError error = DosError::None;
    std::size_t at = 0;
    if (file.CrHeld && count > 0) {
        file.CrHeld = false;
        if (data[0] != Lf) error = out.Put(&Cr, 1, full);
    }
    // The bytes up to each CR go whole; the CR itself only when no LF follows it. A CR that
    // ends the block waits for the next block's first byte.
    while (at < count && error == DosError::None && full) {
        const auto* cr = static_cast<const uint8_t*>(std::memchr(data + at, Cr, count - at));
        const std::size_t end = cr != nullptr ? static_cast<std::size_t>(cr - data) : count;
        error = out.Put(data + at, end - at, full);
        at = end + 1;
        if (cr == nullptr || error != DosError::None || !full) break;
        if (at == count) {
            file.CrHeld = true;
        } else if (data[at] != Lf) {
            error = out.Put(&Cr, 1, full);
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
    const DosError error = out.Put(&Cr, 1, full);
    return error == DosError::None && full ? out.Flush(full) : error;
}
