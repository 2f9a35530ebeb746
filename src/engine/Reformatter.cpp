#include "engine/Reformatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/Globals.h"
#include "engine/SettingsDialog.h"

namespace {

constexpr uint8_t Cr = 13;
constexpr uint8_t Lf = 10;
constexpr uint8_t Blank = 32;
constexpr uint32_t LineEndBytes = 2;

// How the gathering treats a byte: appended, dropped, or appended as a paragraph's end.
enum class ByteKind : uint8_t { Kept = 0, Dropped = 1, ParagraphEnd = 2 };

// Eight bytes at a time: which of them lie in 32..127, and which are blanks. Each result
// has the high bit of a byte set where the byte qualifies, exactly, with no carry from
// one byte into the next.
constexpr uint64_t HighBits = 0x8080808080808080u;
constexpr uint64_t LowSeven = 0x7F7F7F7F7F7F7F7Fu;

constexpr uint64_t PrintableBytes(uint64_t word) {
    // For a byte below 128, adding 0x60 reaches the high bit exactly when it is 32 or more.
    return ((word & LowSeven) + 0x6060606060606060u) & ~word & HighBits;
}

constexpr uint64_t BlankBytes(uint64_t word) {
    const uint64_t x = word ^ 0x2020202020202020u;
    return ~(((x & LowSeven) + LowSeven) | x) & HighBits;
}

static_assert(PrintableBytes(0x7F20FF1F80000D41u) == 0x8080000000000080u);
static_assert(BlankBytes(0x2041A02020002021u) == 0x8000008080008000u);

// With the bytes in memory order (little-endian), the end of the last flagged byte: its
// index + 1, or 0 when none is flagged.
constexpr uint32_t LastFlagEnd(uint64_t flags) {
    return static_cast<uint32_t>(64 - std::countl_zero(flags)) / 8;
}

uint64_t LoadWord(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Copies count bytes as whole 16-byte pieces: up to fifteen bytes past them are read and
// written, which the callers leave room for.
void CopyWords(uint8_t* to, const uint8_t* from, uint32_t count) {
    for (uint32_t at = 0; at < count; at += 16) std::memcpy(to + at, from + at, 16);
}

// Printable text eight bytes at a time, while eight bytes of the block remain: copies the
// bytes of 32..127 at from to to, up to limit, and returns their number; blankEnd becomes
// the end of the last blank among them when there is one. Each word is stored whole (the
// pending line has room behind it for that); the caller's byte loop finishes the run.
uint32_t CopyPrintableRun(const uint8_t* from, uint8_t* to, uint32_t limit, uint32_t blockLeft,
                          uint32_t& blankEnd) {
    uint32_t taken = 0;
    while (taken < limit && taken + 8 <= blockLeft) {
        const uint64_t word = LoadWord(from + taken);
        std::memcpy(to + taken, &word, sizeof word);
        uint64_t stops = ~PrintableBytes(word) & HighBits;
        const uint32_t room = limit - taken;
        if (room < 8) stops |= HighBits << (room * 8);
        const auto stop = static_cast<uint32_t>(std::countr_zero(stops)) / 8;
        const uint64_t before = stop == 8 ? ~uint64_t{0} : (uint64_t{1} << (stop * 8)) - 1;
        const uint32_t lastBlank = LastFlagEnd(BlankBytes(word) & before);
        blankEnd = lastBlank != 0 ? taken + lastBlank : blankEnd;
        taken += stop;
        if (stop < 8) break;
    }
    return taken;
}

static_assert(LastFlagEnd(0) == 0 && LastFlagEnd(0x80) == 1 && LastFlagEnd(0x8000000000000080u) == 8);

}  // namespace

void Reformatter::Init() {
    BlockFilter::Init();
    LineLength = 75;
    uint16_t indentSize = 5;
    // No dialog when the user has quit, nor without buffers: there is nothing to run.
    if (HasBuffers() && !EscPressed) LineSettingsDialog(LineLength, indentSize);
    SetupReflow(LineLength, indentSize);
}

void Reformatter::SetupReflow(int16_t lineLength, uint16_t indentSize) {
    // The dialog keeps the figures within 11..255 and 0..10. The pending line is only
    // bounded while the line is longer than the indent, so other figures are brought
    // into that range rather than trusted.
    const auto indent = std::min(indentSize, MaxIndentSize);
    WrapLength = std::clamp<int16_t>(lineLength, static_cast<int16_t>(indent + 1), MaxWrapLength);
    LineBuf.Length = 0;
    BreakPos = 0;
    // Only CR and 32..127 pass: LF, tab, the end-of-file mark 26, NUL and every byte of
    // the upper half of the code page are dropped.
    DropSet.reset();
    for (int c = 0; c < 256; ++c) {
        if (c < Blank ? c != Cr : c >= 128) DropSet.set(static_cast<std::size_t>(c));
    }
    LineEnd = "\r\n";
    IndentStr = std::string_view("          ").substr(0, indent);
    LineReady = false;
    ParagraphReady = false;
    IndentPending = false;
}

bool Reformatter::HoldsInputText() const {
    const uint16_t indentChars = IndentPending ? IndentStr.Length() : 0;
    return LineBuf.Length > indentChars;
}

bool Reformatter::WriteReadyLine() {
    uint16_t& length = LineBuf.Length;
    const auto wrap = static_cast<uint16_t>(WrapLength);
    // No blank to break at: the whole pending text is the line.
    if (!ParagraphReady && BreakPos == 0 && length == wrap) BreakPos = wrap;
    // The line end is counted for a paragraph's end as well, although none follows it.
    if (uint32_t{OutCount} + BreakPos + LineEndBytes >= BufSize) return false;

    uint8_t* const chars = LineBuf.Chars.data();
    std::memcpy(OutBuf + OutCount, chars, BreakPos);
    OutCount = static_cast<uint16_t>(OutCount + BreakPos);
    if (ParagraphReady) {
        // The line carried its own CR LF; the next paragraph starts with the indent.
        const std::string_view indent = IndentStr.View();
        std::memcpy(chars, indent.data(), indent.size());
        length = static_cast<uint16_t>(indent.size());
        IndentPending = true;
    } else {
        // The start of the word that did not fit begins the next line.
        const auto restChars = static_cast<uint16_t>(length - BreakPos);
        std::memmove(chars, chars + BreakPos, restChars);
        length = restChars;
        std::memcpy(OutBuf + OutCount, LineEnd.View().data(), LineEndBytes);
        OutCount = static_cast<uint16_t>(OutCount + LineEndBytes);
        IndentPending = false;
    }
    BreakPos = 0;
    LineReady = false;
    ParagraphReady = false;
    return true;
}

bool Reformatter::TakeWholeLine(uint32_t& pos) {
    // Dropped bytes ahead of the text (the LF of a CR LF) are taken as the gathering
    // takes them; the block's last byte is left to it.
    while (pos + 1 < BufSize && DropSet.test(InBuf[pos])) ++pos;

    const uint32_t length = LineBuf.Length;
    const auto wrap = static_cast<uint32_t>(WrapLength);
    const uint32_t need = wrap - length;
    // The line must be written by this call, the block going on behind it; the word
    // copies below may read and write up to two words past the line.
    if (need < 8 || pos + need + 16 > BufSize) return false;
    const uint8_t* const from = InBuf + pos;

    // The printable bytes ahead, up to the room of the line, two words at a time (the
    // last word overlaps the one before it rather than reading past the line).
    uint32_t printable = need;
    uint32_t at = 0;
    for (; at + 16 <= need; at += 16) {
        if (((~PrintableBytes(LoadWord(from + at)) | ~PrintableBytes(LoadWord(from + at + 8))) &
             HighBits) != 0) {
            break;
        }
    }
    for (; at < need; at += 8) {
        const uint32_t wordAt = std::min(at, need - 8);
        const uint64_t others = ~PrintableBytes(LoadWord(from + wordAt)) & HighBits;
        if (others != 0) {
            printable = wordAt + static_cast<uint32_t>(std::countr_zero(others)) / 8;
            break;
        }
    }
    uint8_t* const out = OutBuf + OutCount;
    uint8_t* const chars = LineBuf.Chars.data();

    if (printable < need) {
        // Only a CR behind the text makes a line of it: the paragraph's last line, the
        // whole text with its CR and an added LF, followed by no line end.
        if (from[printable] != Cr || DropSet.test(Cr)) return false;
        const uint32_t lineBytes = length + printable + 2;
        if (uint32_t{OutCount} + lineBytes + LineEndBytes + 16 > BufSize) return false;
        CopyWords(out, chars, length);
        CopyWords(out + length, from, printable);
        out[lineBytes - 2] = Cr;
        out[lineBytes - 1] = Lf;
        OutCount = static_cast<uint16_t>(OutCount + lineBytes);
        const std::string_view indent = IndentStr.View();
        std::memcpy(chars, indent.data(), indent.size());
        LineBuf.Length = static_cast<uint16_t>(indent.size());
        BreakPos = 0;
        IndentPending = true;
        pos += printable + 1;
        return true;
    }

    // A full line: broken after the last blank of the new text, searched from its end.
    uint32_t breakPos = 0;
    for (uint32_t upTo = need; upTo > 0 && breakPos == 0;) {
        const uint32_t start = upTo >= 8 ? upTo - 8 : 0;
        uint64_t blanks = BlankBytes(LoadWord(from + start));
        const uint32_t fresh = upTo - start;  // bytes of this word not searched yet
        if (fresh < 8) blanks &= (uint64_t{1} << (fresh * 8)) - 1;
        if (blanks != 0) breakPos = length + start + LastFlagEnd(blanks);
        upTo = start;
    }
    if (breakPos == 0) {
        // A blank in the carried text would be the break: that is the byte loop's case.
        if (BreakPos != 0) return false;
        breakPos = wrap;  // no blank at all: cut hard
    }
    if (uint32_t{OutCount} + length + wrap + 16 > BufSize) return false;
    CopyWords(out, chars, length);
    // The whole room of the line is copied, a length that stays the same from line to
    // line; the line end then goes over what lies behind the break.
    CopyWords(out + length, from, need);
    out[breakPos] = Cr;
    out[breakPos + 1] = Lf;
    OutCount = static_cast<uint16_t>(OutCount + breakPos + LineEndBytes);
    // The start of the word that did not fit begins the next line.
    const uint32_t restChars = wrap - breakPos;
    CopyWords(chars, from + (breakPos - length), restChars);
    LineBuf.Length = static_cast<uint16_t>(restChars);
    BreakPos = 0;
    IndentPending = false;
    pos += need;
    return true;
}

void Reformatter::ProcessBlock() {
    std::array<ByteKind, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const auto index = static_cast<std::size_t>(c);
        kinds[index] = DropSet.test(index) ? ByteKind::Dropped
                       : c == Cr           ? ByteKind::ParagraphEnd
                                           : ByteKind::Kept;
    }
    // The eight-byte scan knows the usual set only: every byte of 32..127 kept.
    bool printableKept = std::endian::native == std::endian::little;
    for (int c = Blank; c < 128; ++c) {
        if (kinds[static_cast<std::size_t>(c)] != ByteKind::Kept) printableKept = false;
    }
    const uint8_t* const in = InBuf;
    const uint32_t end = BufSize;
    const auto wrap = static_cast<uint32_t>(WrapLength);
    uint8_t* const chars = LineBuf.Chars.data();
    uint32_t pos = InPos;

    for (;;) {
        if (!LineReady) {
            // Most lines of running text: the line filled and written in one step.
            if (printableKept && TakeWholeLine(pos)) continue;
            // Gather until the line is full, a CR ends the paragraph or the block is used
            // up. The block is scanned to BufSize: behind the data lie zero bytes, dropped.
            uint32_t length = LineBuf.Length;
            uint32_t breakPos = BreakPos;
            while (pos < end) {
                // A run of kept bytes other than CR, as far as the line has room.
                const uint32_t limit = std::min(end - pos, wrap - length);
                const uint8_t* const from = in + pos;
                uint8_t* const to = chars + length;
                uint32_t blankEnd = 0;
                uint32_t taken =
                    printableKept ? CopyPrintableRun(from, to, limit, end - pos, blankEnd) : 0;
                while (taken < limit) {
                    const uint8_t c = from[taken];
                    if (kinds[c] != ByteKind::Kept) break;
                    to[taken] = c;
                    ++taken;
                    if (c == Blank) blankEnd = taken;
                }
                if (blankEnd != 0) breakPos = length + blankEnd;
                length += taken;
                pos += taken;
                if (length == wrap || pos == end) break;
                const uint8_t c = in[pos++];
                if (kinds[c] == ByteKind::Dropped) continue;
                // A CR: the whole text with its CR and an added LF is the line.
                chars[length++] = Cr;
                chars[length++] = Lf;
                breakPos = length;
                ParagraphReady = true;
                break;
            }
            LineBuf.Length = static_cast<uint16_t>(length);
            BreakPos = static_cast<uint16_t>(breakPos);
            LineReady = true;
        }
        // A line completed by the block's last byte waits for the next call.
        if (pos >= end || !WriteReadyLine()) break;
    }
    InPos = static_cast<uint16_t>(pos);
    // A line cut short by the end of the block is not complete: the next block goes on
    // with it. A full line, or a paragraph's last line, stays ready and is written first.
    if (LineReady && !ParagraphReady && LineBuf.Length < wrap) LineReady = false;
}

bool Reformatter::FlushPending() {
    for (;;) {
        if (!LineReady) {
            if (!HoldsInputText()) return false;
            // The input's last line had no line end: it goes out as the last line of its
            // paragraph, ended by CR LF as every other line of the output is.
            uint16_t& length = LineBuf.Length;
            LineBuf.Chars[length++] = Cr;
            LineBuf.Chars[length++] = Lf;
            BreakPos = length;
            LineReady = true;
            ParagraphReady = true;
        }
        if (!WriteReadyLine()) return true;
    }
}
