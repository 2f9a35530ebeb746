#include "engine/Reformatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/Globals.h"
#include "engine/SettingsDialog.h"
#include "engine/TextChunks.h"

namespace {

constexpr uint8_t Cr = 13;
constexpr uint8_t Lf = 10;
constexpr uint8_t Blank = 32;
constexpr uint32_t LineEndBytes = 2;

// How the gathering treats a byte: appended, dropped, or appended as a paragraph's end.
enum class ByteKind : uint8_t { Kept = 0, Dropped = 1, ParagraphEnd = 2 };

// How the gathering treats each byte under the drop set in force.
std::array<ByteKind, 256> ByteKindsOf(const std::bitset<256>& dropSet) {
    std::array<ByteKind, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const auto index = static_cast<std::size_t>(c);
        kinds[index] = dropSet.test(index) ? ByteKind::Dropped
                       : c == Cr           ? ByteKind::ParagraphEnd
                                           : ByteKind::Kept;
    }
    return kinds;
}

bool PrintableKept(const std::array<ByteKind, 256>& kinds) {
    for (int c = Blank; c < 128; ++c) {
        if (kinds[static_cast<std::size_t>(c)] != ByteKind::Kept) return false;
    }
    return true;
}

// Printable text eight bytes at a time, while eight bytes of the block remain: copies the
// bytes of 32..127 at from to to, up to limit, and returns their number; blankEnd becomes
// the end of the last blank among them when there is one. Each word is stored whole (the
// pending line has room behind it for that); the caller's byte loop finishes the run.
uint32_t CopyPrintableRun(const uint8_t* from, uint8_t* to, uint32_t limit, uint32_t blockLeft,
                          uint32_t& blankEnd) {
    using namespace TextChunks::Portable;
    uint32_t taken = 0;
    while (taken < limit && taken + 8 <= blockLeft) {
        const uint64_t word = LoadWord(from + taken);
        std::memcpy(to + taken, from + taken, sizeof word);
        uint64_t stops = ~PrintableBytes(word) & HighBits;
        const uint32_t room = limit - taken;
        if (room < 8) stops |= HighBits << (room * 8);
        const auto stop = static_cast<uint32_t>(std::countr_zero(stops)) / 8;
        const uint64_t before = stop == 8 ? ~uint64_t{0} : (uint64_t{1} << (stop * 8)) - 1;
        const uint64_t blanks = BlankBytes(word) & before;
        if (blanks != 0) blankEnd = taken + static_cast<uint32_t>(64 - std::countl_zero(blanks)) / 8;
        taken += stop;
        if (stop < 8) break;
    }
    return taken;
}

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

void Reformatter::TakeLines(uint32_t& pos) {
    using TextChunks::ChunkBytes;
    const uint8_t* const in = InBuf;
    const uint32_t end = BufSize;
    const auto wrap = static_cast<uint32_t>(WrapLength);
    uint8_t* const chars = LineBuf.Chars.data();
    const bool crEnds = !DropSet.test(Cr);
    // The indent with room for a whole chunk behind it.
    std::array<uint8_t, ChunkBytes> indent{};
    const std::string_view indentText = IndentStr.View();
    std::memcpy(indent.data(), indentText.data(), indentText.size());
    const auto indentLength = static_cast<uint32_t>(indentText.size());
    // New text is read in the same number of chunks every time, enough for a whole line:
    // a loop that always runs the same length is one the processor predicts. The byte
    // that completes a line must not be the block's last (such a line waits for the next
    // call), so each read needs a little more of the block than it takes.
    const uint32_t chunks = (wrap + ChunkBytes - 1) / ChunkBytes;
    const uint32_t readSpan = chunks * ChunkBytes;
    auto readFits = [&](uint32_t from) { return from + readSpan + ChunkBytes <= end; };
    // Each line is gathered where it is written, behind what OutBuf holds, with room for
    // the chunks stored past it.
    uint32_t outCount = OutCount;
    auto roomFits = [&] { return outCount + wrap + readSpan <= end; };

    // What the next line starts with: the rest of the line before it, which mostly lies
    // in the input just ahead of the new text, the indent, or LineBuf as this call found
    // it. None of it is searched for a break: a break in LineBuf comes with it, the rest
    // of a broken line holds no blank, and the blanks of the indent are no break.
    const uint8_t* carry = chars;
    uint32_t carryLength = LineBuf.Length;
    uint32_t carryBreak = BreakPos;
    bool carryInInput = false;
    bool indentPending = IndentPending;
    uint32_t at = pos;

    while (roomFits()) {
        if (carryInInput) {
            // Lines of one paragraph, one after another: each is the input from where the
            // one before broke, copied and searched in one go, as the rest at its front
            // holds no blank.
            uint32_t start = at - carryLength;
            bool paragraphEnded = false;
            while (roomFits() && readFits(start)) {
                uint8_t* const line = OutBuf + outCount;
                const uint32_t printable = TextChunks::CopyPrintable(in + start, line, chunks);
                if (printable >= wrap) {
                    uint32_t breakPos = TextChunks::LastBlankEnd(in + start, wrap);
                    if (breakPos == 0) breakPos = wrap;
                    line[breakPos] = Cr;
                    line[breakPos + 1] = Lf;
                    outCount += breakPos + LineEndBytes;
                    start += breakPos;
                    carryLength = wrap - breakPos;
                    continue;
                }
                if (in[start + printable] == Cr && crEnds) {
                    line[printable] = Cr;
                    line[printable + 1] = Lf;
                    outCount += printable + LineEndBytes;
                    at = start + printable + 1;
                    paragraphEnded = true;
                }
                // Any other byte: the piece by piece way below takes the line again.
                break;
            }
            carryInInput = false;
            if (paragraphEnded) {
                if (DropSet.test(in[at])) ++at;  // the LF of a CR LF
                carry = indent.data();
                carryLength = indentLength;
                indentPending = true;
                continue;
            }
            carry = in + start;
            at = start + carryLength;
            if (!roomFits()) break;
        }

        uint8_t* const line = OutBuf + outCount;
        TextChunks::CopyChunks(line, carry, carryLength);
        uint32_t length = carryLength;
        uint32_t breakPos = carryBreak;
        bool written = false;
        // The line piece by piece: text up to a dropped byte closes up with the text
        // behind it.
        while (readFits(at)) {
            const uint32_t need = wrap - length;
            const uint32_t taken = std::min(TextChunks::CopyPrintable(in + at, line + length, chunks), need);
            const uint32_t blankEnd = taken == 0 ? 0 : TextChunks::LastBlankEnd(in + at, taken);
            if (blankEnd != 0) breakPos = length + blankEnd;
            if (taken == need) {
                // A full line, broken after its last blank, or hard without one. What
                // follows the break begins the next line: it lies in the input when it
                // came with this piece, otherwise it is kept in LineBuf.
                if (breakPos == 0) breakPos = wrap;
                const uint32_t restLength = wrap - breakPos;
                carryInInput = breakPos >= length;
                if (carryInInput) {
                    carry = in + at + (breakPos - length);
                } else {
                    std::memcpy(chars, line + breakPos, restLength);
                    carry = chars;
                }
                line[breakPos] = Cr;
                line[breakPos + 1] = Lf;
                outCount += breakPos + LineEndBytes;
                at += need;
                carryLength = restLength;
                indentPending = false;
                written = true;
                break;
            }
            const uint8_t stop = in[at + taken];
            length += taken;
            at += taken;
            if (DropSet.test(stop)) {
                // Dropped (the LF of a CR LF, a tab, a byte from 128 up): the text on
                // either side closes up.
                ++at;
                continue;
            }
            if (stop != Cr) break;  // kept although not printable: the gathering takes it
            // The paragraph's last line: its text, its CR and an added LF, with no line
            // end behind it; the next line starts with the indent.
            line[length] = Cr;
            line[length + 1] = Lf;
            outCount += length + LineEndBytes;
            ++at;
            if (DropSet.test(in[at])) ++at;  // the LF of a CR LF
            carry = indent.data();
            carryLength = indentLength;
            indentPending = true;
            written = true;
            break;
        }
        if (!written) {
            // What the line holds so far goes back to LineBuf, with its break.
            std::memcpy(chars, line, length);
            carry = chars;
            carryLength = length;
            carryBreak = breakPos;
            break;
        }
        carryBreak = 0;
    }
    if (carry != chars) std::memcpy(chars, carry, carryLength);
    LineBuf.Length = static_cast<uint16_t>(carryLength);
    BreakPos = static_cast<uint16_t>(carryBreak);
    IndentPending = indentPending;
    OutCount = static_cast<uint16_t>(outCount);
    pos = at;
}

void Reformatter::ProcessBlock() {
    const std::array<ByteKind, 256> kinds = ByteKindsOf(DropSet);
    // The scans by words and chunks know the usual set only: every byte of 32..127 kept.
    const bool printableKept = PrintableKept(kinds);
    const uint8_t* const in = InBuf;
    const uint32_t end = BufSize;
    const auto wrap = static_cast<uint32_t>(WrapLength);
    uint8_t* const chars = LineBuf.Chars.data();
    uint32_t pos = InPos;

    for (;;) {
        if (!LineReady) {
            // Running text: whole lines gathered and written in OutBuf at once.
            if (printableKept) TakeLines(pos);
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
