#pragma once
// The keyboard: bytes from a ByteSource decoded into BIOS key words (character in the low
// byte, scan code in the high byte).

#include <cstdint>
#include <memory>

#include "platform/machine/Seams.h"

class Keyboard {
public:
    static constexpr uint16_t EscKey = 0x011B;

    explicit Keyboard(std::unique_ptr<ByteSource> source);
    ~Keyboard();

    // INT 16h function 10h: waits for a key. Once the input has ended every call returns
    // Esc, so a script that runs out can never confirm anything.
    uint16_t ReadKey();
    // The same wait, but false once the input has ended.
    bool NextKey(uint16_t& keyWord);
    // DOS function 07h: the key's character; for a key whose character is 0 or 0xE0 it
    // returns 0, and the scan code on the next call.
    uint8_t ReadChar();
    bool AtEnd() const;

private:
    struct State;
    std::unique_ptr<State> Impl;
};
