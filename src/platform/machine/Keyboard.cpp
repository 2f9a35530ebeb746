#include "platform/machine/Keyboard.h"

#include <cstdlib>

#include "common/KeyCodes.h"
#include "platform/machine/KeyDecoder.h"

namespace {

constexpr int DefaultEscDelayMs = 25;
constexpr int MaxEscDelayMs = 10000;

// How long a lone ESC waits for a sequence to follow: ESCDELAY (milliseconds), the setting
// terminal programs share, when it is set to a number; 25 ms otherwise.
int EscDelayMs() {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0') return DefaultEscDelayMs;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return DefaultEscDelayMs;
    return value > MaxEscDelayMs ? MaxEscDelayMs : static_cast<int>(value);
}

}  // namespace

struct Keyboard::State {
    State(std::unique_ptr<ByteSource> source, const BreakCheck& breakCheck, std::function<void()> beforeWait)
        : Source(std::move(source)),
          Break(breakCheck),
          BeforeWait(std::move(beforeWait)),
          Decoder(Source->Timed()),
          EscDelay(EscDelayMs()) {}

    void Take(const KeyBatch& batch) {
        for (int i = 0; i < batch.Count && Queued < QueueSize; ++i) {
            Queue[(Head + Queued++) % QueueSize] = batch.Keys[i];
        }
    }
    bool Pop(uint16_t& keyWord) {
        if (Queued == 0) return false;
        keyWord = Queue[Head];
        Head = (Head + 1) % QueueSize;
        --Queued;
        if (keyWord == EscKeyWord) EscTaken = true;
        return true;
    }

    std::unique_ptr<ByteSource> Source;
    const BreakCheck& Break;
    std::function<void()> BeforeWait;
    KeyDecoder Decoder;
    int EscDelay;
    bool Ended = false;
    bool EscTaken = false;
    std::function<void()> WhenEnded;
    int PendingScan = -1;  // DOS function 07h: the scan code owed after a 0
    // Keys decoded but not yet read: one byte completes at most two.
    static constexpr int QueueSize = 4;
    uint16_t Queue[QueueSize] = {};
    int Head = 0;
    int Queued = 0;
};

Keyboard::Keyboard(std::unique_ptr<ByteSource> source, const BreakCheck& breakCheck,
                   std::function<void()> beforeWait)
    : Impl(std::make_unique<State>(std::move(source), breakCheck, std::move(beforeWait))) {}

Keyboard::~Keyboard() = default;

bool Keyboard::NextKey(uint16_t& keyWord) {
    State& s = *Impl;
    if (s.Pop(keyWord)) return true;
    if (s.Ended) return false;
    // The screen is brought up to date once before the wait; the bytes of one key change
    // nothing on it.
    s.BeforeWait();
    const bool timed = s.Source->Timed();
    for (;;) {
        const int timeoutMs = timed && (s.Decoder.HoldsEsc() || s.Decoder.HoldsLead()) ? s.EscDelay : -1;
        const int got = s.Source->Read(timeoutMs);
        if (got >= 0) {
            s.Take(s.Decoder.Feed(static_cast<uint8_t>(got)));
        } else if (got == ByteSource::Timeout) {
            s.Take(s.Decoder.Timeout());
        } else if (got == ByteSource::Interrupted) {
            s.Break.Check();  // does not return when the signal ends the program
        } else {
            // The input has ended: an ESC still held is the Esc key, and nothing follows.
            s.Take(s.Decoder.Flush());
            s.Ended = true;
            const bool held = s.Pop(keyWord);
            if (s.WhenEnded) s.WhenEnded();
            return held;
        }
        if (s.Pop(keyWord)) return true;
    }
}

uint16_t Keyboard::ReadKey() {
    uint16_t key = 0;
    return NextKey(key) ? key : EscKeyWord;
}

uint8_t Keyboard::ReadChar() {
    if (Impl->PendingScan >= 0) {
        const auto scan = static_cast<uint8_t>(Impl->PendingScan);
        Impl->PendingScan = -1;
        return scan;
    }
    const uint16_t key = ReadKey();
    const auto character = static_cast<uint8_t>(key & 0xFF);
    if (character == KeyChar::Extended || character == KeyChar::CursorBlock) {
        Impl->PendingScan = key >> 8;
        return 0;
    }
    return character;
}

bool Keyboard::AtEnd() const { return Impl->Ended && Impl->Queued == 0; }

bool Keyboard::EscTaken() const { return Impl->EscTaken; }

void Keyboard::OnInputEnded(std::function<void()> ended) { Impl->WhenEnded = std::move(ended); }
