#pragma once
// Text-mode video memory: 32 KiB of cells at the active segment, of which offsets 0..3999
// are the visible 80 x 25 screen. Writes past the visible screen land in memory that is
// not shown; nothing is ever written outside the 32 KiB. The services hand it to the
// program and the machine holds it, so it includes nothing but the standard library.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/Blank.h"

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr uint32_t VisibleBytes = ScreenColumns * ScreenRows * 2;

class VideoMemory {
public:
    static constexpr std::size_t SizeBytes = 32768;

    VideoMemory() { Clear(7); }

    uint8_t Peek(uint32_t offset) const { return offset < SizeBytes ? Bytes[offset] : 0xFF; }
    void Poke(uint32_t offset, uint8_t value) {
        if (offset < SizeBytes) Bytes[offset] = value;
    }
    // A cell as the CPU sees a 16-bit word: character in the low byte, attribute high.
    uint16_t PeekCell(uint32_t offset) const {
        return static_cast<uint16_t>(Peek(offset) | (Peek(offset + 1) << 8));
    }
    void PokeCell(uint32_t offset, uint16_t cell) {
        Poke(offset, static_cast<uint8_t>(cell & 0xFF));
        Poke(offset + 1, static_cast<uint8_t>(cell >> 8));
    }
    // 1-based column and row of the visible screen.
    uint8_t CharAt(int column, int row) const { return Peek(OffsetOf(column, row)); }
    uint8_t AttrAt(int column, int row) const { return Peek(OffsetOf(column, row) + 1); }
    static constexpr uint32_t OffsetOf(int column, int row) {
        return static_cast<uint32_t>((row - 1) * ScreenColumns * 2 + (column - 1) * 2);
    }
    // Every cell a blank in attr, as the screen is when the program starts.
    void Clear(uint8_t attr) {
        for (std::size_t i = 0; i < SizeBytes; i += 2) {
            Bytes[i] = Blank;
            Bytes[i + 1] = attr;
        }
    }
    const uint8_t* Data() const { return Bytes.data(); }

private:
    std::array<uint8_t, SizeBytes> Bytes{};
};

// The hardware cursor over video memory, as the BIOS keeps it.
struct CursorState {
    uint8_t Row = 0;     // 0-based, as the BIOS keeps it
    uint8_t Column = 0;  // 0-based
    uint16_t Shape = 0x0607;

    // Bit 5 of the start scan line (the shape's high byte) turns the cursor off, as the
    // BIOS takes it (INT 10h function 1).
    bool Hidden() const { return (Shape & 0x2000) != 0; }
};
