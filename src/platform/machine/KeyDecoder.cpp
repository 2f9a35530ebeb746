#include "platform/machine/KeyDecoder.h"

#include <algorithm>

#include "common/CodePage437.h"
#include "common/KeyCodes.h"

namespace {

constexpr uint16_t AltEscKey = 0x0100;
constexpr uint16_t EnterKey = 0x1C0D;
constexpr uint16_t BackspaceKey = 0x0E08;
constexpr uint16_t TabKey = 0x0F09;
constexpr uint16_t ShiftTabKey = 0x0F00;
constexpr uint16_t CtrlAtKey = 0x0300;  // Ctrl-2 gives character 0 with the 2 key's scan code
// The keypad's Enter and "/" carry 0xE0 as their scan code, to tell them from the main keys.
constexpr uint8_t KeypadScan = 0xE0;

constexpr uint16_t Word(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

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
constexpr uint8_t ControlScan(uint8_t byte) {
    return PrintableScan[(byte | 0x40) - 32];
}

// The keys of the separate cursor block, with their scan codes plain, with Ctrl and with
// Alt. With Shift they give the plain codes.
enum class CursorKey : uint8_t {
    Home = 0, Up = 1, PgUp = 2, Left = 3, Right = 4, End = 5, Down = 6, PgDn = 7, Ins = 8, Del = 9,
};
struct CursorScans {
    uint8_t Plain, Ctrl, Alt;
};
constexpr CursorScans CursorTable[10] = {
    {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B},
    {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

// F1..F12 plain, with Shift, with Ctrl and with Alt.
struct FunctionScans {
    uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr FunctionScans FunctionTable[12] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};

struct Modifiers {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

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

// As the BIOS ranks them: Alt before Ctrl before Shift.
uint16_t CursorKeyWord(CursorKey key, Modifiers mods) {
    const CursorScans& scans = CursorTable[static_cast<int>(key)];
    if (mods.Alt) return Word(scans.Alt, 0);
    if (mods.Ctrl) return Word(scans.Ctrl, KeyChar::CursorBlock);
    return Word(scans.Plain, KeyChar::CursorBlock);
}

uint16_t FunctionKeyWord(int number, Modifiers mods) {
    const FunctionScans& scans = FunctionTable[number - 1];
    if (mods.Alt) return Word(scans.Alt, 0);
    if (mods.Ctrl) return Word(scans.Ctrl, 0);
    if (mods.Shift) return Word(scans.Shift, 0);
    return Word(scans.Plain, 0);
}

// The final letters that name a cursor key in CSI and SS3 sequences.
bool CursorKeyOfLetter(uint8_t letter, CursorKey& key) {
    switch (letter) {
    case 'A': key = CursorKey::Up; return true;
    case 'B': key = CursorKey::Down; return true;
    case 'C': key = CursorKey::Right; return true;
    case 'D': key = CursorKey::Left; return true;
    case 'H': key = CursorKey::Home; return true;
    case 'F': key = CursorKey::End; return true;
    default: return false;
    }
}

// rxvt's lower-case arrows: CSI a..d with Shift, SS3 a..d with Ctrl.
bool RxvtArrow(uint8_t letter, CursorKey& key) {
    switch (letter) {
    case 'a': key = CursorKey::Up; return true;
    case 'b': key = CursorKey::Down; return true;
    case 'c': key = CursorKey::Right; return true;
    case 'd': key = CursorKey::Left; return true;
    default: return false;
    }
}

// The numbers of the VT220 editing and function keys, CSI n ~.
enum class TildeKind : uint8_t { None = 0, Cursor = 1, Function = 2 };
TildeKind TildeKey(int number, CursorKey& key, int& function) {
    switch (number) {
    case 1: case 7: key = CursorKey::Home; return TildeKind::Cursor;  // Find; rxvt Home
    case 2: key = CursorKey::Ins; return TildeKind::Cursor;
    case 3: key = CursorKey::Del; return TildeKind::Cursor;
    case 4: case 8: key = CursorKey::End; return TildeKind::Cursor;   // Select; rxvt End
    case 5: key = CursorKey::PgUp; return TildeKind::Cursor;
    case 6: key = CursorKey::PgDn; return TildeKind::Cursor;
    default: break;
    }
    if (number >= 11 && number <= 15) function = number - 10;
    else if (number >= 17 && number <= 21) function = number - 11;
    else if (number == 23 || number == 24) function = number - 12;
    else return TildeKind::None;
    return TildeKind::Function;
}

// The application keypad, SS3 j..y, M and X, as the PC's numeric pad gives its keys with
// Num Lock on.
uint16_t KeypadKey(uint8_t letter) {
    switch (letter) {
    case 'M': return Word(KeypadScan, KeyChar::Enter);  // keypad Enter
    case 'X': return Word(0x0D, '=');
    case 'j': return Word(0x37, '*');
    case 'k': return Word(0x4E, '+');
    case 'l': return Word(0x33, ',');
    case 'm': return Word(0x4A, '-');
    case 'n': return Word(0x53, '.');
    case 'o': return Word(KeypadScan, '/');
    default: break;
    }
    if (letter >= 'p' && letter <= 'y') {
        constexpr uint8_t DigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                           0x4C, 0x4D, 0x47, 0x48, 0x49};
        const int digit = letter - 'p';
        return Word(DigitScan[digit], static_cast<uint8_t>('0' + digit));
    }
    return 0;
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
    case 13: case 10: return EnterKey;
    case 8: case 127: return BackspaceKey;
    case 9: return TabKey;
    case KeyChar::Esc: return EscKeyWord;
    case 0: return CtrlAtKey;
    default: break;
    }
    if (byte < 32) return Word(ControlScan(byte), byte);
    if (byte < 127) return Word(PrintableScan[byte - 32], byte);
    return byte;  // no key of the US layout: the character alone, as typed on the numeric pad
}

uint16_t KeyDecoder::AltKey(uint8_t byte) {
    switch (byte) {
    case 13: case 10: return Word(0x1C, 0);
    case 8: case 127: return Word(0x0E, 0);
    case 9: return Word(0xA5, 0);
    case KeyChar::Esc: return AltEscKey;
    case 0: return CtrlAtKey;
    case ' ': return Word(0x39, ' ');  // the BIOS keeps the blank with Alt
    default: break;
    }
    if (byte >= 127) return PlainKey(byte);  // no PC key carries Alt for it
    // A control byte is its key with Ctrl (Ctrl-^ is the 6 key), and Alt wins over Ctrl.
    const uint8_t scan = byte < 32 ? ControlScan(byte) : PrintableScan[byte - 32];
    // Alt with the keys of the top row, 1 to =, gives scan codes of their own.
    if (scan >= 0x02 && scan <= 0x0D) return Word(static_cast<uint8_t>(scan + 0x76), 0);
    return Word(scan, 0);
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
    const uint8_t letter = DecodeUtf8(std::string_view(bytes, 2), character) == 2 ? Cp437LetterOf(character) : 0;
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

// Looks the finished sequence up; one that the table does not know is dropped whole, never
// read as Esc and letters.
void KeyDecoder::EndSequence(State kind, uint8_t finalByte, KeyBatch& batch) {
    Parameters params;
    if (Overlong || !ParseParameters(Bytes, Length, params)) return;
    Modifiers mods = ModifierOf(params);
    mods.Alt = mods.Alt || SequenceAlt;
    CursorKey key = CursorKey::Home;

    if (LinuxPrefix) {  // ESC [ [ A..E
        if (params.Count == 0 && finalByte >= 'A' && finalByte <= 'E') {
            batch.Add(FunctionKeyWord(finalByte - 'A' + 1, mods));
        }
        return;
    }
    if (CursorKeyOfLetter(finalByte, key)) {
        batch.Add(CursorKeyWord(key, mods));
        return;
    }
    if (finalByte >= 'P' && finalByte <= 'S') {  // F1..F4: VT220 SS3 P..S, xterm CSI 1;m P..S
        batch.Add(FunctionKeyWord(finalByte - 'P' + 1, mods));
        return;
    }
    if (RxvtArrow(finalByte, key)) {
        if (kind == State::Ss3) mods.Ctrl = true;
        else mods.Shift = true;
        batch.Add(CursorKeyWord(key, mods));
        return;
    }

    if (kind == State::Ss3) {
        if (const uint16_t keypad = KeypadKey(finalByte); keypad != 0) batch.Add(keypad);
        return;
    }

    if (finalByte == 'Z') {  // back-tab
        batch.Add(ShiftTabKey);
        return;
    }
    // CSI n ~ (VT220, xterm, Linux console, PuTTY) and rxvt's CSI n ^, n $, n @ for the same
    // keys with Ctrl, Shift, and both.
    if (finalByte != '~' && finalByte != '^' && finalByte != '$' && finalByte != '@') return;
    if (params.Count == 0) return;
    mods = FromParameter(params.Get(1, 1));
    mods.Alt = mods.Alt || SequenceAlt;
    if (finalByte == '^' || finalByte == '@') mods.Ctrl = true;
    if (finalByte == '$' || finalByte == '@') mods.Shift = true;
    int function = 0;
    switch (TildeKey(params.Values[0], key, function)) {
    case TildeKind::Cursor: batch.Add(CursorKeyWord(key, mods)); break;
    case TildeKind::Function: batch.Add(FunctionKeyWord(function, mods)); break;
    case TildeKind::None: break;
    }
}
