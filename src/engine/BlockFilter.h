#pragma once
// The block filter: two equal buffers, the pair of file names and the streaming loop that
// reads the input block by block, hands each block to ProcessBlock and writes the result.

#include <cstdint>

#include "dialogs/FileSelection.h"

class BlockFilter {
public:
    virtual ~BlockFilter() = default;

    void Init();
    void Run();
    virtual void ProcessBlock() = 0;
    void Done(bool release);

    uint8_t* InBuf = nullptr;
    uint8_t* OutBuf = nullptr;
    uint16_t InPos = 0;
    uint16_t OutCount = 0;
    uint16_t BufSize = 0;
    uint16_t ReadSize = 0;
    uint16_t BytesRead = 0;
    FileNames Names;
};
