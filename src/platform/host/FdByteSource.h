#pragma once
// Key bytes from a file descriptor, read as they come and untimed: a scripted run's
// standard input when it is not a terminal.

#include "platform/machine/Seams.h"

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
