#include "engine/refill/RefillHold.h"

#include <algorithm>
#include <cstring>

#include "common/Blank.h"

bool RefillHold::TakeInBlock(uint32_t pos, uint32_t count) {
    if (Where.Bytes + count > Capacity) return false;
    if (Where.Bytes == 0) {
        Where.InBlock = true;
        Where.From = pos;
        Where.Bytes = count;
        return true;
    }
    if (Where.InBlock && Where.From + Where.Bytes == pos) {
        Where.Bytes += count;
        return true;
    }
    return false;
}

uint32_t RefillHold::Copy(const uint8_t* block, const uint8_t* text, uint32_t count) {
    Keep(block);
    const uint32_t freeBytes = Capacity - Where.Bytes;
    // A character from 128 up goes whole or not at all.
    const uint32_t taken = count <= freeBytes ? count : text[0] < 128 ? freeBytes : 0;
    std::memcpy(Store.data() + Where.Bytes, text, taken);
    Where.Bytes += taken;
    return taken;
}

void RefillHold::Keep(const uint8_t* block) {
    if (!Where.InBlock) return;
    std::memmove(Store.data(), block + Where.From, Where.Bytes);
    Where.InBlock = false;
}

void RefillHold::DropTrailingBlanks(const uint8_t* block) {
    const uint8_t* const held = Text(block);
    while (Where.Bytes > 0 && held[Where.Bytes - 1] == Blank) --Where.Bytes;
}

bool RefillHold::Replay(const uint8_t* block, LineFills& fill) {
    // A list item's mark and the word behind it stay on one line, whatever the word's
    // width: the mark goes first, and leaves no place to break behind it.
    const uint32_t mark = std::min(Where.MarkBytes, Where.Bytes);
    const uint32_t end = Where.ReplayPos < mark ? mark : Where.Bytes;
    // Text held where the block has it came in clean runs alone.
    const uint8_t* const from = Text(block) + Where.ReplayPos;
    Where.ReplayPos +=
        Where.InBlock ? fill.FeedAscii(from, end - Where.ReplayPos) : fill.Feed(from, end - Where.ReplayPos);
    if (Where.ReplayPos == Where.MarkBytes && end == mark) fill.GlueNextWord();
    return Where.ReplayPos == Where.Bytes;
}
