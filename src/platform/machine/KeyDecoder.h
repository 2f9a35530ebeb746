#pragma once
// Terminal bytes into BIOS key words, as INT 16h function 10h gives them on an enhanced
// keyboard: character in the low byte, scan code in the high byte. Keys of the separate
// cursor block come with character 0xE0, function keys and Alt keys with character 0.
//
// A letter typed in UTF-8 that code page 437 has (e acute, sharp s, omega) is that letter's
// code, as a PC keyboard with that code page gives it; any other UTF-8 character comes as
// its bytes, as before.
//
// Pure: no I/O and no clock. Whether a lone ESC is the Esc key is decided by the caller,
// which calls Timeout() when nothing followed it in time (a terminal) or Flush() when the
// input has ended.

#include <cstdint>

struct KeyBatch {
    uint16_t Keys[2] = {0, 0};
    int Count = 0;

    void Add(uint16_t keyWord) {
        if (Count < 2) Keys[Count++] = keyWord;
    }
};

class KeyDecoder {
public:
    // timed: the bytes come from a person at a terminal, so ESC followed by a byte that
    // starts no sequence is that key with Alt. Untimed (a script): ESC is always the Esc key
    // unless "[" or "O" follows.
    explicit KeyDecoder(bool timed) : IsTimed(timed) {}

    // The keys that this byte completes (at most two: an ESC given up and the byte's own).
    KeyBatch Feed(uint8_t byte);
    // Nothing followed within the Esc delay: a held ESC is the Esc key (ESC ESC is Alt-Esc);
    // an unfinished sequence is dropped.
    KeyBatch Timeout();
    // The input has ended: the same as a timeout.
    KeyBatch Flush() { return Timeout(); }

    // True while an ESC waits to learn whether a sequence follows; the caller then waits
    // for the next byte only as long as the Esc delay.
    bool HoldsEsc() const { return Phase == State::Esc || Phase == State::EscEsc; }
    // True while the first byte of a letter in UTF-8 waits for the rest; the caller then
    // waits as long as the Esc delay, after which the byte is a key of its own.
    bool HoldsLead() const { return Phase == State::Utf8; }
    // True while any key is unfinished.
    bool Pending() const { return Phase != State::Ground; }

    // The key word of one byte typed on its own, without Alt.
    static uint16_t PlainKey(uint8_t byte);
    // The key word of a byte typed with Alt (the byte that follows ESC on a terminal).
    static uint16_t AltKey(uint8_t byte);

private:
    enum class State : uint8_t { Ground = 0, Esc = 1, EscEsc = 2, Csi = 3, Ss3 = 4, Utf8 = 5 };
    static constexpr int MaxSequenceBytes = 16;

    void StartSequence(State phase, bool alt);
    void Ground(uint8_t byte, KeyBatch& batch);
    void SequenceByte(uint8_t byte, KeyBatch& batch);
    void EndSequence(State kind, uint8_t finalByte, KeyBatch& batch);
    void LeadFollowedBy(uint8_t byte, KeyBatch& batch);
    void Reset() { Phase = State::Ground; }

    bool IsTimed;
    State Phase = State::Ground;
    bool SequenceAlt = false;
    bool LinuxPrefix = false;  // ESC [ [: the Linux console's F1..F5
    bool Overlong = false;
    int Length = 0;
    uint8_t Lead = 0;                      // the first byte of a UTF-8 letter, held
    uint8_t Bytes[MaxSequenceBytes] = {};  // parameter and intermediate bytes of a sequence
};
