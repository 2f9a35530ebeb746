#pragma once
// The keys terminals send as escape sequences, and the key words an enhanced keyboard's
// BIOS gives for them. One table holds every sequence the key decoder knows; the decoder
// reads a finished sequence into its table form and looks it up there.

#include <cstdint>
#include <span>
#include <string_view>

// A sequence in its table form: the introducer after ESC ("[" for CSI, "O" for SS3, "[["
// for the Linux console's function keys), then for the VT220 keys (CSI n ~) the key's
// number, then the final byte. The parameters that carry modifiers are left out. Key is
// the key word of the sequence sent with no modifier parameter.
struct TerminalKey {
    std::string_view Sequence;
    uint16_t Key;
};

// Every sequence the decoder knows, each once.
std::span<const TerminalKey> TerminalKeys();

struct Modifiers {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

// The key word of a sequence in its table form with the modifiers it was sent with; 0 for
// one the table does not know. The cursor block and the function keys have a code of their
// own for each modifier; every other key of the table has one code.
uint16_t TerminalKeyWord(std::string_view sequence, Modifiers mods);
