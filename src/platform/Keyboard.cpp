/*
 * Turns source bytes into key words, with the character in the low byte and the scan code in the
 * high one. ReadChar splits a word over two calls when its low byte is 0 or 0xE0. Once the source
 * ends, NextKey keeps failing and ReadKey answers with Esc.
 */
#include "platform/Keyboard.h"

#include "platform/Machine.h"

// Placeholder until the decoder lands: bytes pass as characters, LF and CR are Enter.
struct Keyboard::State {
    std::unique_ptr<ByteSource> Source;
    bool Ended = false;
    int PendingScan = -1;
};

Keyboard::Keyboard(std::unique_ptr<ByteSource> source) : Impl(std::make_unique<State>()) {
    Impl->Source = std::move(source);
    Impl->Ended = Impl->Source == nullptr;
}

Keyboard::~Keyboard() = default;

bool Keyboard::NextKey(uint16_t& keyWord) {
    if (Impl->Ended) return false;
    // The screen is brought up to date before the read, which may block.
    TheMachine().Present();
    const int b = Impl->Source->Read(-1);
    if (b < 0) {
        Impl->Ended = true;
        return false;
    }
    // The low byte 0x0D is what ReadChar returns for Enter; a CR LF pair counts as two.
    if (b == 10 || b == 13) keyWord = 0x1C0D;
    else if (b == 27) keyWord = EscKey;
    else keyWord = static_cast<uint16_t>(b);
    return true;
}

uint16_t Keyboard::ReadKey() {
    uint16_t key = 0;
    return NextKey(key) ? key : EscKey;
}

uint8_t Keyboard::ReadChar() {
    // A scan code of 0 is still pending, hence -1 for none.
    if (Impl->PendingScan >= 0) {
        const auto scan = static_cast<uint8_t>(Impl->PendingScan);
        Impl->PendingScan = -1;
        return scan;
    }
    const uint16_t key = ReadKey();
    const auto character = static_cast<uint8_t>(key & 0xFF);
    if (character == 0 || character == 0xE0) {
        Impl->PendingScan = key >> 8;
        return 0;
    }
    return character;
}

bool Keyboard::AtEnd() const { return Impl->Ended; }
