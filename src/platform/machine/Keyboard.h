#pragma once
// The keyboard: bytes from a ByteSource decoded into BIOS key words (character in the low
// byte, scan code in the high byte).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dosfs/BreakCheck.h"
#include "platform/machine/Seams.h"

class Keyboard {
public:
    // beforeWait runs once before every wait for a byte (the machine brings its screen up
    // to date there); breakCheck runs when a signal interrupts the wait. breakCheck must
    // live as long as the keyboard.
    Keyboard(std::unique_ptr<ByteSource> source, const BreakCheck& breakCheck,
             std::function<void()> beforeWait);
    ~Keyboard();

    // INT 16h function 10h: waits for a key. Once the input has ended every call returns
    // Esc, so a script that runs out can never confirm anything.
    uint16_t ReadKey();
    // The same wait, but false once the input has ended.
    bool NextKey(uint16_t& keyWord);
    // DOS function 07h: the key's character; for a key whose character is 0 or 0xE0 it
    // returns 0, and the scan code on the next call.
    uint8_t ReadChar();
    // True once the input has been seen to end and every key read.
    bool AtEnd() const;
    // True once the Esc key came from the input itself, not for its end.
    bool EscTaken() const;
    // Runs once, when the input is first seen to end.
    void OnInputEnded(std::function<void()> ended);

private:
    struct State;
    std::unique_ptr<State> Impl;
};
