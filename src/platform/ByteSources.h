#pragma once
// Untimed byte sources: a script held in memory (tests) and a file descriptor read as it
// comes (scripted runs with standard input not a terminal).

#include <string>

#include "platform/Interfaces.h"

class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::string bytes) : Bytes(std::move(bytes)) {}
    int Read(int timeoutMs) override;
    bool Timed() const override { return false; }

private:
    std::string Bytes;
    std::size_t Next = 0;
};

class FdByteSource : public ByteSource {
public:
    explicit FdByteSource(int fd) : Fd(fd) {}
    int Read(int timeoutMs) override;
    bool Timed() const override { return false; }

private:
    int Fd;
    unsigned char Buffer[512];
    long Filled = 0;
    long Next = 0;
    bool Ended = false;
};
