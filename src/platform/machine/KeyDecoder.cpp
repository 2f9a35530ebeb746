#include "platform/machine/KeyDecoder.h"

#include <algorithm>

#include "common/CodePage437.h"
#include "common/Decimal.h"
#include "common/KeyCodes.h"
#include "common/PString.h"
#include "platform/machine/TerminalKeys.h"

namespace {

constexpr uint16_t AltEscKey = 0x0100;
constexpr uint16_t EnterKey = 0x1C0D;
constexpr uint16_t BackspaceKey = 0x0E08;
constexpr uint16_t TabKey = 0x0F09;
constexpr uint16_t CtrlAtKey = 0x0300;  // Ctrl-2 gives character 0 with the 2 key's scan code

// PC scan codes of the US layout for the characters 32..126.
constexpr uint8_t PrintableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The scan code of the key that gives control character 1..31 with Ctrl: Ctrl-A is A's key,
// Ctrl-\ the backslash key and so on.
constexpr uint8_t ControlScan(uint8_t byte) { return PrintableScan[(byte | 0x40) - 32]; }

// The xterm modifier parameter: 1 plus the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8.
Modifiers FromParameter(int parameter) {
    Modifiers mods;
    if (parameter < 2) return mods;
    const int bits = parameter - 1;
    mods.Shift = (bits & 1) != 0;
    mods.Alt = (bits & (2 | 8)) != 0;
    mods.Ctrl = (bits & 4) != 0;
    return mods;
}

// The numeric parameters of a sequence: digits separated by ";". False for anything else
// (private markers, intermediates, sub-parameters), which no key of the table sends.
struct Parameters {
    static constexpr int Max = 4;
    int Values[Max] = {};
    int Count = 0;
    int Get(int index, int fallback) const { return index < Count ? Values[index] : fallback; }
};

bool ParseParameters(const uint8_t* bytes, int length, Parameters& out) {
    if (length == 0) return true;
    out.Count = 1;
    for (int i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            int& value = out.Values[out.Count - 1];
            if (value < 10000) value = value * 10 + (b - '0');
        } else if (b == ';' && out.Count < Parameters::Max) {
            ++out.Count;
        } else {
            return false;
        }
    }
    return true;
}

// The modifier of a cursor or function key: the second parameter (CSI 1;5D), or the only
// one when it is not 1 (CSI 5D, as older xterm and PuTTY send it).
Modifiers ModifierOf(const Parameters& params) {
    if (params.Count >= 2) return FromParameter(params.Values[1]);
    return FromParameter(params.Get(0, 1));
}

}  // namespace

uint16_t KeyDecoder::PlainKey(uint8_t byte) {
    switch (byte) {
        case 13:
        case 10:
            return EnterKey;
        case 8:
        case 127:
            return BackspaceKey;
        case 9:
            return TabKey;
        case KeyChar::Esc:
            return EscKeyWord;
        case 0:
            return CtrlAtKey;
        default:
            break;
    }
    if (byte < 32) return KeyWord(ControlScan(byte), byte);
    if (byte < 127) return KeyWord(PrintableScan[byte - 32], byte);
    return byte;  // no key of the US layout: the character alone, as typed on the numeric pad
}

uint16_t KeyDecoder::AltKey(uint8_t byte) {
    switch (byte) {
        case 13:
        case 10:
            return KeyWord(0x1C, 0);
        case 8:
        case 127:
            return KeyWord(0x0E, 0);
        case 9:
            return KeyWord(0xA5, 0);
        case KeyChar::Esc:
            return AltEscKey;
        case 0:
            return CtrlAtKey;
        case ' ':
            return KeyWord(0x39, ' ');  // the BIOS keeps the blank with Alt
        default:
            break;
    }
    if (byte >= 127) return PlainKey(byte);  // no PC key carries Alt for it
    // A control byte is its key with Ctrl (Ctrl-^ is the 6 key), and Alt wins over Ctrl.
    const uint8_t scan = byte < 32 ? ControlScan(byte) : PrintableScan[byte - 32];
    // Alt with the keys of the top row, 1 to =, gives scan codes of their own.
    if (scan >= 0x02 && scan <= 0x0D) return KeyWord(static_cast<uint8_t>(scan + 0x76), 0);
    return KeyWord(scan, 0);
}

void KeyDecoder::StartSequence(State phase, bool alt) {
    Phase = phase;
    SequenceAlt = alt;
    LinuxPrefix = false;
    Overlong = false;
    Length = 0;
}

void KeyDecoder::Ground(uint8_t byte, KeyBatch& batch) {
    // Every letter of code page 437 but superscript n is below U+0400: two bytes in UTF-8,
    // whose first is C2h..CFh.
    if (byte == KeyChar::Esc) {
        Phase = State::Esc;
    } else if (byte >= 0xC2 && byte <= 0xCF) {
        Phase = State::Utf8;
        Lead = byte;
    } else {
        batch.Add(PlainKey(byte));
    }
}

void KeyDecoder::LeadFollowedBy(uint8_t byte, KeyBatch& batch) {
    Reset();
    const char bytes[2] = {static_cast<char>(Lead), static_cast<char>(byte)};
    char32_t character = 0;
    const uint8_t letter =
        DecodeUtf8(std::string_view(bytes, 2), character) == 2 ? Cp437LetterOf(character) : 0;
    if (letter != 0) {
        batch.Add(PlainKey(letter));
        return;
    }
    batch.Add(PlainKey(Lead));
    Ground(byte, batch);
}

KeyBatch KeyDecoder::Feed(uint8_t byte) {
    KeyBatch batch;
    switch (Phase) {
        case State::Ground:
            Ground(byte, batch);
            break;
        case State::Esc:
            if (byte == '[') {
                StartSequence(State::Csi, false);
            } else if (byte == 'O') {
                StartSequence(State::Ss3, false);
            } else if (!IsTimed) {
                // A script has no timing: ESC not followed by a sequence is the Esc key, and
                // the byte is a key of its own.
                Reset();
                batch.Add(EscKeyWord);
                Ground(byte, batch);
            } else if (byte == KeyChar::Esc) {
                Phase = State::EscEsc;  // Alt-Esc, or Alt with a key that sends a sequence
            } else {
                Reset();
                batch.Add(AltKey(byte));
            }
            break;
        case State::EscEsc:
            if (byte == '[') {
                StartSequence(State::Csi, true);
            } else if (byte == 'O') {
                StartSequence(State::Ss3, true);
            } else {
                Reset();
                batch.Add(AltEscKey);
                Ground(byte, batch);
            }
            break;
        case State::Csi:
            if (Length == 0 && !LinuxPrefix && byte == '[') LinuxPrefix = true;
            else SequenceByte(byte, batch);
            break;
        case State::Ss3:
            SequenceByte(byte, batch);
            break;
        case State::Utf8:
            LeadFollowedBy(byte, batch);
            break;
    }
    return batch;
}

void KeyDecoder::SequenceByte(uint8_t byte, KeyBatch& batch) {
    // rxvt ends its Shift sequences with "$", which the grammar counts as an intermediate:
    // after a plain number it is the final byte.
    auto isDigit = [](uint8_t b) { return b >= '0' && b <= '9'; };
    const bool rxvtShift = byte == '$' && Phase == State::Csi && Length > 0 && !Overlong &&
                           std::all_of(Bytes, Bytes + Length, isDigit);
    if (byte >= 0x20 && byte <= 0x3F && !rxvtShift) {  // parameter and intermediate bytes
        if (Length < MaxSequenceBytes) Bytes[Length++] = byte;
        else Overlong = true;
        return;
    }
    const State kind = Phase;
    Reset();
    if ((byte >= 0x40 && byte <= 0x7E) || rxvtShift) {
        EndSequence(kind, byte, batch);
        return;
    }
    // A byte that no sequence holds cuts the unfinished one short; the sequence is dropped
    // and the byte read as itself (an ESC starts over).
    Ground(byte, batch);
}

KeyBatch KeyDecoder::Timeout() {
    KeyBatch batch;
    if (Phase == State::Esc) batch.Add(EscKeyWord);
    else if (Phase == State::EscEsc) batch.Add(AltEscKey);
    else if (Phase == State::Utf8) batch.Add(PlainKey(Lead));  // a byte of its own
    // An unfinished sequence is dropped whole.
    Reset();
    return batch;
}

// Looks the finished sequence up in its table form; one that the table does not know is
// dropped whole, never read as Esc and letters.
void KeyDecoder::EndSequence(State kind, uint8_t finalByte, KeyBatch& batch) {
    Parameters params;
    if (Overlong || !ParseParameters(Bytes, Length, params)) return;
    if (LinuxPrefix && params.Count != 0) return;  // the Linux console's keys carry none
    PString<8> sequence(LinuxPrefix ? "[[" : kind == State::Csi ? "[" : "O");
    Modifiers mods;
    // CSI n ~ (VT220, xterm, Linux console, PuTTY) and rxvt's CSI n ^, n $, n @ for the same
    // keys with Ctrl, Shift, and both: the first parameter names the key, the second gives
    // the modifiers.
    const bool rxvtFinal = finalByte == '^' || finalByte == '$' || finalByte == '@';
    const bool numbered = kind == State::Csi && !LinuxPrefix && (finalByte == '~' || rxvtFinal);
    if (numbered) {
        if (params.Count > 0) sequence.Append(Decimal(params.Values[0]).View());
        sequence.Append('~');
        mods = FromParameter(params.Get(1, 1));
        if (finalByte == '^' || finalByte == '@') mods.Ctrl = true;
        if (finalByte == '$' || finalByte == '@') mods.Shift = true;
    } else {
        sequence.Append(static_cast<char>(finalByte));
        mods = ModifierOf(params);
    }
    mods.Alt = mods.Alt || SequenceAlt;
    if (const uint16_t key = TerminalKeyWord(sequence.View(), mods); key != 0) batch.Add(key);
}
