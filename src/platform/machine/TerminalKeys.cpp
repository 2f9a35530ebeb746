#include "platform/machine/TerminalKeys.h"

#include <algorithm>

#include "common/KeyCodes.h"

namespace {

// The keys of the separate cursor block, with their scan codes plain, with Ctrl and with
// Alt. With Shift they give the plain codes.
enum class CursorKey : uint8_t {
    Home = 0,
    Up = 1,
    PgUp = 2,
    Left = 3,
    Right = 4,
    End = 5,
    Down = 6,
    PgDn = 7,
    Ins = 8,
    Del = 9,
};
struct CursorScans {
    uint8_t Plain, Ctrl, Alt;
};
constexpr CursorScans CursorTable[10] = {
    {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

// F1..F12 plain, with Shift, with Ctrl and with Alt.
struct FunctionScans {
    uint8_t Plain, Shift, Ctrl, Alt;
};
constexpr FunctionScans FunctionTable[12] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};

constexpr uint16_t ShiftTabKey = 0x0F00;
// The keypad's Enter and "/" carry 0xE0 as their scan code, to tell them from the main keys.
constexpr uint8_t KeypadScan = 0xE0;

constexpr uint16_t Cursor(CursorKey key) {
    return KeyWord(CursorTable[static_cast<int>(key)].Plain, KeyChar::CursorBlock);
}
constexpr uint16_t CtrlCursor(CursorKey key) {
    return KeyWord(CursorTable[static_cast<int>(key)].Ctrl, KeyChar::CursorBlock);
}
constexpr uint16_t Function(int number) {
    return KeyWord(FunctionTable[number - 1].Plain, KeyChar::Extended);
}
// The numeric pad with Num Lock on gives its digits with the scan codes of the cursor keys
// that share their keys.
constexpr uint16_t KeypadDigit(int digit) {
    constexpr uint8_t DigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return KeyWord(DigitScan[digit], static_cast<uint8_t>('0' + digit));
}

constexpr TerminalKey Table[] = {
    // The cursor keys of xterm and the VT100, in normal (CSI) and application (SS3) mode.
    {"[A", Cursor(CursorKey::Up)},
    {"OA", Cursor(CursorKey::Up)},
    {"[B", Cursor(CursorKey::Down)},
    {"OB", Cursor(CursorKey::Down)},
    {"[C", Cursor(CursorKey::Right)},
    {"OC", Cursor(CursorKey::Right)},
    {"[D", Cursor(CursorKey::Left)},
    {"OD", Cursor(CursorKey::Left)},
    {"[H", Cursor(CursorKey::Home)},
    {"OH", Cursor(CursorKey::Home)},
    {"[F", Cursor(CursorKey::End)},
    {"OF", Cursor(CursorKey::End)},
    // F1..F4: the VT220's SS3 P..S, and xterm's CSI 1;m P..S with a modifier.
    {"OP", Function(1)},
    {"[P", Function(1)},
    {"OQ", Function(2)},
    {"[Q", Function(2)},
    {"OR", Function(3)},
    {"[R", Function(3)},
    {"OS", Function(4)},
    {"[S", Function(4)},
    // rxvt's lower-case arrows: CSI a..d with Shift, SS3 a..d with Ctrl.
    {"[a", Cursor(CursorKey::Up)},
    {"[b", Cursor(CursorKey::Down)},
    {"[c", Cursor(CursorKey::Right)},
    {"[d", Cursor(CursorKey::Left)},
    {"Oa", CtrlCursor(CursorKey::Up)},
    {"Ob", CtrlCursor(CursorKey::Down)},
    {"Oc", CtrlCursor(CursorKey::Right)},
    {"Od", CtrlCursor(CursorKey::Left)},
    {"[Z", ShiftTabKey},  // back-tab
    // The VT220's editing keys by number: Find is Home and Select is End; rxvt's Home and
    // End are 7 and 8.
    {"[1~", Cursor(CursorKey::Home)},
    {"[2~", Cursor(CursorKey::Ins)},
    {"[3~", Cursor(CursorKey::Del)},
    {"[4~", Cursor(CursorKey::End)},
    {"[5~", Cursor(CursorKey::PgUp)},
    {"[6~", Cursor(CursorKey::PgDn)},
    {"[7~", Cursor(CursorKey::Home)},
    {"[8~", Cursor(CursorKey::End)},
    // The VT220's function keys by number, in groups that skip 16 and 22.
    {"[11~", Function(1)},
    {"[12~", Function(2)},
    {"[13~", Function(3)},
    {"[14~", Function(4)},
    {"[15~", Function(5)},
    {"[17~", Function(6)},
    {"[18~", Function(7)},
    {"[19~", Function(8)},
    {"[20~", Function(9)},
    {"[21~", Function(10)},
    {"[23~", Function(11)},
    {"[24~", Function(12)},
    // The Linux console's F1..F5.
    {"[[A", Function(1)},
    {"[[B", Function(2)},
    {"[[C", Function(3)},
    {"[[D", Function(4)},
    {"[[E", Function(5)},
    // The application keypad, as the PC's numeric pad gives its keys with Num Lock on.
    {"OM", KeyWord(KeypadScan, KeyChar::Enter)},
    {"OX", KeyWord(0x0D, '=')},
    {"Oj", KeyWord(0x37, '*')},
    {"Ok", KeyWord(0x4E, '+')},
    {"Ol", KeyWord(0x33, ',')},
    {"Om", KeyWord(0x4A, '-')},
    {"On", KeyWord(0x53, '.')},
    {"Oo", KeyWord(KeypadScan, '/')},
    {"Op", KeypadDigit(0)},
    {"Oq", KeypadDigit(1)},
    {"Or", KeypadDigit(2)},
    {"Os", KeypadDigit(3)},
    {"Ot", KeypadDigit(4)},
    {"Ou", KeypadDigit(5)},
    {"Ov", KeypadDigit(6)},
    {"Ow", KeypadDigit(7)},
    {"Ox", KeypadDigit(8)},
    {"Oy", KeypadDigit(9)},
};

// The table form the decoder makes of a sequence: an introducer, a number with no leading
// zero for CSI n ~ alone, and one final byte. An entry of any other form is never found.
constexpr bool InTableForm(std::string_view sequence) {
    const bool console = sequence.starts_with("[[");
    if (!console && !sequence.starts_with("[") && !sequence.starts_with("O")) return false;
    const std::string_view body = sequence.substr(console ? 2 : 1);
    if (body.empty() || body.back() < 0x40 || body.back() > 0x7E) return false;
    const std::string_view number = body.substr(0, body.size() - 1);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(number.begin(), number.end(), isDigit)) return false;
    if (body.back() != '~') return number.empty();
    return sequence[0] == '[' && !console && !number.empty() && number[0] != '0';
}

// A sequence listed twice would give the first entry's key for both.
constexpr bool EachSequenceOnce() {
    for (std::size_t i = 0; i < std::size(Table); ++i) {
        for (std::size_t j = i + 1; j < std::size(Table); ++j) {
            if (Table[i].Sequence == Table[j].Sequence) return false;
        }
    }
    return true;
}

static_assert(std::all_of(std::begin(Table), std::end(Table),
                          [](const TerminalKey& key) { return InTableForm(key.Sequence); }));
static_assert(EachSequenceOnce());

// As the BIOS ranks them: Alt before Ctrl before Shift.
uint16_t CursorKeyWord(const CursorScans& scans, Modifiers mods) {
    if (mods.Alt) return KeyWord(scans.Alt, KeyChar::Extended);
    if (mods.Ctrl) return KeyWord(scans.Ctrl, KeyChar::CursorBlock);
    return KeyWord(scans.Plain, KeyChar::CursorBlock);
}

uint16_t FunctionKeyWord(const FunctionScans& scans, Modifiers mods) {
    if (mods.Alt) return KeyWord(scans.Alt, KeyChar::Extended);
    if (mods.Ctrl) return KeyWord(scans.Ctrl, KeyChar::Extended);
    if (mods.Shift) return KeyWord(scans.Shift, KeyChar::Extended);
    return KeyWord(scans.Plain, KeyChar::Extended);
}

uint16_t WithModifiers(uint16_t keyWord, Modifiers mods) {
    const auto scan = static_cast<uint8_t>(keyWord >> 8);
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    if (character == KeyChar::CursorBlock) {
        for (const CursorScans& scans : CursorTable) {
            if (scans.Ctrl == scan) mods.Ctrl = true;  // a sequence sent for the key with Ctrl
            if (scans.Plain == scan || scans.Ctrl == scan) return CursorKeyWord(scans, mods);
        }
    } else if (character == KeyChar::Extended) {
        for (const FunctionScans& scans : FunctionTable) {
            if (scans.Plain == scan) return FunctionKeyWord(scans, mods);
        }
    }
    return keyWord;
}

}  // namespace

std::span<const TerminalKey> TerminalKeys() { return Table; }

uint16_t TerminalKeyWord(std::string_view sequence, Modifiers mods) {
    for (const TerminalKey& entry : Table) {
        if (entry.Sequence == sequence) return WithModifiers(entry.Key, mods);
    }
    return 0;
}
