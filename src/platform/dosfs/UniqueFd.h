/*
 * Moving empties the source to -1 through Release, so the number passes to one owner and is closed
 * once.
 */
#pragma once
// A host file descriptor owned by one object and closed when it goes.

#include <unistd.h>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : Fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : Fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // Without this test a self-move would close the descriptor and leave the object holding
        // -1.
        if (this != &other) {
            Reset();
            Fd = other.Release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    // The caller must close what this returns; it is -1 when nothing was held.
    int Release() {
        const int fd = Fd;
        Fd = -1;
        return fd;
    }
    void Reset() {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
    }

private:
    int Fd = -1;
};
