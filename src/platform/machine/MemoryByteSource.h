#pragma once
// Key bytes held in memory, untimed: a script for a test.

#include <string>

#include "platform/machine/Seams.h"

class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::string bytes) : Bytes(std::move(bytes)) {}
    int Read(int timeoutMs) override;
    bool Timed() const override { return false; }

private:
    std::string Bytes;
    std::size_t Next = 0;
};
