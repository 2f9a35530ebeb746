#pragma once
// For the engine's tests: the streaming loop of BlockFilter::Run over plain arrays in place
// of files, around any filter's ProcessBlock and FlushPending.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BlockFilter.h"

struct BlockRunStats {
    std::size_t BytesTaken = 0;  // input bytes taken by ProcessBlock, each counted once
    int Passes = 0;
    bool ContractMet = true;  // InPos and OutCount never past BufSize, and every pass moves on
};

// The streaming loop over plain arrays: zero-filled read behind the tail,
// ProcessBlock, output appended, tail moved to the front; then FlushPending until it is done.
inline std::string RunInBlocks(BlockFilter& filter, std::string_view input, uint16_t bufSize,
                               BlockRunStats* stats = nullptr) {
    BlockRunStats local;
    BlockRunStats& s = stats != nullptr ? *stats : local;
    std::vector<uint8_t> inBuf(bufSize);
    std::vector<uint8_t> outBuf(bufSize);
    filter.InBuf = inBuf.data();
    filter.OutBuf = outBuf.data();
    filter.BufSize = bufSize;
    std::string out;
    std::size_t next = 0;
    uint16_t tail = 0;
    bool lastPass = false;
    int idle = 0;
    do {
        const auto readSize = static_cast<uint16_t>(bufSize - tail);
        std::fill(inBuf.begin() + tail, inBuf.end(), uint8_t{0});
        const std::size_t delivered = std::min<std::size_t>(readSize, input.size() - next);
        std::memcpy(inBuf.data() + tail, input.data() + next, delivered);
        next += delivered;
        lastPass = delivered < readSize;
        filter.BytesRead = static_cast<uint16_t>(tail + delivered);
        filter.InPos = 0;
        filter.OutCount = 0;
        filter.ProcessBlock();
        if (filter.InPos > bufSize || filter.OutCount > bufSize) s.ContractMet = false;
        // A filter may scan the zero bytes behind the data, which are no input.
        s.BytesTaken += std::min(filter.InPos, filter.BytesRead);
        ++s.Passes;
        out.append(reinterpret_cast<const char*>(outBuf.data()), filter.OutCount);
        // A pass that neither takes input nor writes output must not come twice in a row.
        idle = filter.InPos == 0 && filter.OutCount == 0 && delivered == 0 ? idle + 1 : 0;
        if (idle > 1) {
            s.ContractMet = false;
            break;
        }
        if (filter.InPos < filter.BytesRead) {
            tail = static_cast<uint16_t>(filter.BytesRead - filter.InPos);
            std::memmove(inBuf.data(), inBuf.data() + filter.InPos, tail);
            lastPass = false;
        } else {
            tail = 0;
        }
    } while (!lastPass);
    for (;;) {
        filter.OutCount = 0;
        const bool more = filter.FlushPending();
        if (filter.OutCount > bufSize) s.ContractMet = false;
        out.append(reinterpret_cast<const char*>(outBuf.data()), filter.OutCount);
        if (!more) break;
        if (filter.OutCount == 0) {
            s.ContractMet = false;
            break;
        }
    }
    return out;
}
