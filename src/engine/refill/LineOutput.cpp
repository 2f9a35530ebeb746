#include "engine/refill/LineOutput.h"

#include <algorithm>
#include <cstring>

bool LineOutput::DrainSpill() {
    const uint32_t taken = std::min(SpillBytes - SpillPos, FreeBytes());
    std::memcpy(At(), Spill.data() + SpillPos, taken);
    Advance(taken);
    SpillPos += taken;
    if (SpillPos < SpillBytes) return false;
    SpillBytes = SpillPos = 0;
    return true;
}

void LineOutput::Put(const uint8_t* bytes, uint32_t count, bool lineEnd) {
    // Straight into the output when it all has room there and nothing waits before it;
    // otherwise behind what the spill holds, of which the output takes what it can now.
    const uint32_t total = count + (lineEnd ? LineEndBytes : 0);
    uint8_t* to = At();
    if (SpillPos == SpillBytes && total <= FreeBytes()) {
        Advance(total);
    } else {
        if (SpillPos == SpillBytes) SpillBytes = SpillPos = 0;
        to = Spill.data() + SpillBytes;
        SpillBytes += total;
    }
    std::memcpy(to, bytes, count);
    if (lineEnd) {
        to[count] = Cr;
        to[count + 1] = Lf;
    }
    if (SpillPos < SpillBytes) DrainSpill();
}

uint32_t LineOutput::EmitRun(const uint8_t* bytes, uint32_t count) {
    if (Blocked()) return 0;
    const auto taken = std::min<uint32_t>(count, SpillCapacity);
    Put(bytes, taken, false);
    return taken;
}

uint32_t LineOutput::PutSome(const uint8_t* bytes, uint32_t count) {
    const uint32_t taken = std::min(count, FreeBytes());
    std::memcpy(At(), bytes, taken);
    Advance(taken);
    return taken;
}
