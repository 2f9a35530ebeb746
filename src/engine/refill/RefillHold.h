#pragma once
// A paragraph's first line, held until its second line tells the lead of the lines after
// the first. Its text is left in the block where it lies for as long as it runs on unbroken
// there (most paragraphs are laid out before the block is used up, and need no copy), and
// copied into the hold before the block is read over.

#include <array>
#include <cstdint>

#include "engine/refill/LineFills.h"

class RefillHold {
public:
    // A longer first line is laid out as a one-line paragraph's.
    static constexpr uint32_t Capacity = 65536;

    // A run starts with nothing held.
    void Restart() { Where = {}; }
    // A paragraph opens: its first line is held from here on; its first markBytes bytes are
    // its list mark, with the blanks behind it.
    void Begin(uint32_t markBytes) { Where = {.Holding = true, .MarkBytes = markBytes}; }
    bool Holding() const { return Where.Holding; }
    // The line goes out: its replay begins.
    void Release() {
        Where.Holding = false;
        Where.ReplayPos = 0;
    }
    // Clean text of block, count bytes at pos: whether it is held where it lies.
    bool TakeInBlock(uint32_t pos, uint32_t count);
    // Copies text into the hold: all of it, or less when the hold is full, and then as much
    // as it has room for and never part of a character.
    uint32_t Copy(const uint8_t* block, const uint8_t* text, uint32_t count);
    // Copies held text that lies in the block into the hold, before the block is reused.
    void Keep(const uint8_t* block);
    // The input line ended: the blanks at the end of the held text go.
    void DropTrailingBlanks(const uint8_t* block);
    // Feeds the held line to the fill, as far as it takes it; true once all of it went.
    bool Replay(const uint8_t* block, LineFills& fill);

private:
    const uint8_t* Text(const uint8_t* block) const {
        return Where.InBlock ? block + Where.From : Store.data();
    }

    // Where the held text is and how far its replay has come: one value, so that a run
    // starts from all of it afresh by one assignment.
    struct Place {
        bool Holding = false;
        uint32_t Bytes = 0;
        // The held text lies in the block from From on, not (yet) in the store.
        bool InBlock = false;
        uint32_t From = 0;
        uint32_t ReplayPos = 0;
        uint32_t MarkBytes = 0;
    };
    Place Where;
    // Never read before written, and left out of the object's initialisation, so that its
    // pages are only taken by a run in join mode.
    std::array<uint8_t, Capacity> Store;
};
