#pragma once
// The seams of the stand-in machine: where its screen goes, where its key bytes come from
// and how it waits. Tests replace each of them; a run without a terminal gets the null
// ones at the end of this file.

#include <cstdint>

#include "platform/services/VideoTypes.h"

// Shows video memory and the cursor somewhere (a real terminal, or nowhere).
class Renderer {
public:
    virtual ~Renderer() = default;
    // Brings the visible screen up to date with video memory and the cursor. Called before
    // every wait and at exit, never per cell.
    virtual void Present(const VideoMemory& video, const CursorState& cursor) = 0;
    virtual void Bell() = 0;
};

// Raw bytes of keyboard input, as a terminal sends them.
class ByteSource {
public:
    static constexpr int Timeout = -1;      // nothing arrived within the time asked for
    static constexpr int EndOfInput = -2;   // the input is closed: no byte will ever come
    static constexpr int Interrupted = -3;  // a signal asked the program to end

    virtual ~ByteSource() = default;
    // The next byte (0..255), or one of the codes above. timeoutMs < 0 waits as long as it
    // takes; a source that is not timed (a script) ignores the timeout and never answers
    // Timeout.
    virtual int Read(int timeoutMs) = 0;
    // True when the bytes come from a person at a terminal, so that a lone ESC is told from
    // the start of a sequence by time.
    virtual bool Timed() const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual void DelayMs(uint32_t delayMs) = 0;
};

// A run with nothing to show: the screen goes nowhere and the bell is silent.
class NullRenderer : public Renderer {
public:
    void Present(const VideoMemory& /*video*/, const CursorState& /*cursor*/) override {}
    void Bell() override {}
};

// Input that has ended before it began: every key read is the end of the input.
class EndedByteSource : public ByteSource {
public:
    int Read(int /*timeoutMs*/) override { return EndOfInput; }
    bool Timed() const override { return false; }
};

// A clock whose time never passes: every delay is over at once.
class FixedClock : public Clock {
public:
    void DelayMs(uint32_t /*delayMs*/) override {}
};
