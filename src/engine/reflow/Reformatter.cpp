#include "engine/reflow/Reformatter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/Blank.h"
#include "common/Globals.h"
#include "engine/SettingsDialog.h"
#include "engine/reflow/RunningText.h"
#include "platform/services/CommandLine.h"

void Reformatter::Init() {
    BlockFilter::Init();
    // No dialog when the user has quit, nor without buffers: there is nothing to run.
    const LineFigures figures = RunFigures(false, HasBuffers() && !EscPressed);
    LineLength = figures.LineLength;
    SetupReflow(LineLength, figures.IndentSize, TheRunOptions().Utf8);
}

void Reformatter::SetupReflow(int16_t lineLength, uint16_t indentSize, bool utf8) {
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
    // In UTF-8 text the bytes from 128 up are the characters' own: the gathering reads them.
    for (int c = 0; c < 256; ++c) {
        if (c < Blank ? c != Cr : c >= 128 && !utf8) DropSet.set(static_cast<std::size_t>(c));
    }
    LineEnd = "\r\n";
    IndentStr = std::string_view("          ").substr(0, indent);
    LineReady = false;
    ParagraphReady = false;
    IndentPending = false;
    Utf8 = utf8;
    LineBuf.Columns = 0;
    BreakColumns = 0;
    LineFull = false;
}

bool Reformatter::HoldsInputText() const {
    const uint16_t indentChars = IndentPending ? IndentStr.Length() : 0;
    return LineBuf.Length > indentChars;
}

bool Reformatter::WriteReadyLine() {
    uint16_t& length = LineBuf.Length;
    // No blank to break at: the whole pending text is the line.
    const bool full = Utf8 ? LineFull : length == WrapLength;
    if (!ParagraphReady && BreakPos == 0 && full) {
        BreakPos = length;
        BreakColumns = LineBuf.Columns;
    }
    // The line end is counted for a paragraph's end as well, although none follows it.
    if (uint32_t{OutCount} + BreakPos + LineEndBytes >= BufSize) return false;

    uint8_t* const chars = LineBuf.Chars.data();
    std::memcpy(OutBuf + OutCount, chars, BreakPos);
    OutCount = static_cast<uint16_t>(OutCount + BreakPos);
    if (ParagraphReady) {
        // The line ended with its own CR LF; the next paragraph starts with the indent.
        const std::string_view indent = IndentStr.View();
        std::memcpy(chars, indent.data(), indent.size());
        length = static_cast<uint16_t>(indent.size());
        LineBuf.Columns = length;
        IndentPending = true;
    } else {
        // The start of the word that did not fit begins the next line.
        const auto restChars = static_cast<uint16_t>(length - BreakPos);
        std::memmove(chars, chars + BreakPos, restChars);
        length = restChars;
        LineBuf.Columns = static_cast<uint16_t>(LineBuf.Columns - BreakColumns);
        std::memcpy(OutBuf + OutCount, LineEnd.View().data(), LineEndBytes);
        OutCount = static_cast<uint16_t>(OutCount + LineEndBytes);
        IndentPending = false;
    }
    BreakPos = 0;
    BreakColumns = 0;
    LineFull = false;
    LineReady = false;
    ParagraphReady = false;
    return true;
}

ByteKinds Reformatter::ByteKindsOf(const std::bitset<256>& dropSet) {
    ByteKinds kinds{};
    for (int c = 0; c < 256; ++c) {
        const auto index = static_cast<std::size_t>(c);
        kinds[index] = dropSet.test(index) ? ByteKind::Dropped
                       : c == Cr           ? ByteKind::ParagraphEnd
                                           : ByteKind::Passed;
    }
    return kinds;
}

bool Reformatter::PrintablePasses(const ByteKinds& kinds) {
    for (int c = Blank; c < 128; ++c) {
        if (kinds[static_cast<std::size_t>(c)] != ByteKind::Passed) return false;
    }
    return true;
}

void Reformatter::ProcessBlock() {
    const ByteKinds kinds = ByteKindsOf(DropSet);
    if (Utf8) {
        Utf8Reflow(*this).ProcessBlock(kinds);
        return;
    }
    // The scans by words and chunks know the usual set only: every byte of 32..127 passed.
    const bool printablePasses = PrintablePasses(kinds);
    uint32_t pos = InPos;
    for (;;) {
        if (!LineReady) {
            // Running text: whole lines gathered and written in OutBuf at once.
            if (printablePasses) RunningText::TakeLines(*this, pos);
            GatherLine(pos, kinds, printablePasses);
        }
        // A line completed by the block's last byte waits for the next call.
        if (pos >= BufSize || !WriteReadyLine()) break;
    }
    InPos = static_cast<uint16_t>(pos);
    // A line cut short by the end of the block is not complete: the next block goes on
    // with it. A full line, or a paragraph's last line, stays ready and is written first.
    if (LineReady && !ParagraphReady && LineBuf.Length < WrapLength) LineReady = false;
}

void Reformatter::GatherLine(uint32_t& pos, const ByteKinds& kinds, bool printablePasses) {
    // Gather until the line is full, a CR ends the paragraph or the block is used up. The
    // block is scanned to BufSize: behind the data lie zero bytes, dropped.
    const uint8_t* const in = InBuf;
    const uint32_t end = BufSize;
    const auto wrap = static_cast<uint32_t>(WrapLength);
    uint8_t* const chars = LineBuf.Chars.data();
    uint32_t length = LineBuf.Length;
    uint32_t breakPos = BreakPos;
    while (pos < end) {
        // A run of passed bytes other than CR, as far as the line has columns left.
        const uint32_t limit = std::min(end - pos, wrap - length);
        const uint8_t* const from = in + pos;
        uint8_t* const to = chars + length;
        uint32_t blankEnd = 0;
        uint32_t taken = printablePasses ? CopyPrintableRun(from, to, limit, end - pos, blankEnd) : 0;
        // Byte by byte: every passed byte where the set in force is not the usual one, and
        // only those it passes besides printable ones where it is.
        while (taken < limit) {
            const uint8_t c = from[taken];
            if (kinds[c] != ByteKind::Passed) break;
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

bool Reformatter::FlushPending() {
    for (;;) {
        // Nothing follows a full line any more that could still join it.
        if (!LineReady && LineFull) LineReady = true;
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
