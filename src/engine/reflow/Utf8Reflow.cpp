#include "engine/reflow/Utf8Reflow.h"

#include <algorithm>

#include "common/Blank.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/RunningText.h"
#include "engine/reflow/Utf8Chars.h"

uint32_t Utf8Reflow::MaxLineBytes() const {
    // A paragraph's last line is written with its CR LF, and the test of OutBuf's free bytes counts a line
    // end behind it once more; the smallest buffer still holds the longest line of ASCII.
    constexpr uint32_t lineEnds = 2 * LineEndBytes;
    const uint32_t size = Filter.BufSize;
    return std::min<uint32_t>(PendingLine::Utf8Capacity, size > lineEnds ? size - lineEnds : 0);
}

void Utf8Reflow::ProcessBlock(const ByteKinds& kinds) {
    Reformatter& f = Filter;
    uint32_t pos = f.InPos;
    for (;;) {
        if (!f.LineReady) {
            // Running text of ASCII: whole lines at once, as for text of single bytes, while
            // the pending line holds no character wider or narrower than its bytes.
            if (f.LineBuf.Columns == f.LineBuf.Length && !f.LineFull) {
                RunningText::TakeLines(f, pos);
                f.LineBuf.Columns = f.LineBuf.Length;
                f.BreakColumns = f.BreakPos;
            }
            GatherLine(pos, kinds);
        }
        // Not ready: the block ended first, or inside a character, whose bytes stay in the
        // tail for the next block.
        if (!f.LineReady || !f.WriteReadyLine()) break;
    }
    f.InPos = static_cast<uint16_t>(pos);
}

bool Utf8Reflow::Closes(const Line& line) const {
    return line.Columns == static_cast<uint32_t>(Filter.WrapLength) || line.Length == MaxLineBytes();
}

void Utf8Reflow::TakeAscii(Line& line, uint32_t& pos) {
    const uint32_t left = Filter.BufSize - pos;
    const uint32_t limit = std::min(
        {left, static_cast<uint32_t>(Filter.WrapLength) - line.Columns, MaxLineBytes() - line.Length});
    uint32_t blankEnd = 0;
    const uint32_t taken = CopyPrintableRun(Filter.InBuf + pos, Filter.LineBuf.Chars.data() + line.Length,
                                            limit, left, blankEnd);
    if (blankEnd != 0) {
        line.BreakPos = line.Length + blankEnd;
        line.BreakColumns = line.Columns + blankEnd;
    }
    line.Length += taken;
    line.Columns += taken;
    pos += taken;
    line.Full = Closes(line);
}

Utf8Reflow::Took Utf8Reflow::TakeChar(Line& line, uint32_t& pos) {
    const uint8_t* const in = Filter.InBuf;
    const Utf8::Char next = Utf8::NextChar(in + pos, Filter.BufSize - pos);
    if (next.Bytes == 0) return Took::Cut;  // cut by the block's end: the next block holds the rest
    if (!next.Passed) {
        Filter.NotUtf8Bytes += next.NotUtf8();
        pos += next.Bytes;
        return Took::Dropped;
    }
    const bool fits = line.Length + next.Bytes <= MaxLineBytes() &&
                      Utf8::CharFits(line.Columns, next.Columns, static_cast<uint32_t>(Filter.WrapLength),
                                     true, !line.Full);
    if (!fits) {
        line.Full = true;
        return Took::LineEnds;
    }
    uint8_t* const chars = Filter.LineBuf.Chars.data();
    for (uint32_t i = 0; i < next.Bytes; ++i) chars[line.Length + i] = in[pos + i];
    // A zero-width character behind the break's blank stays with it.
    if (next.Columns == 0 && line.BreakPos == line.Length && line.Length != 0) line.BreakPos += next.Bytes;
    line.Length += next.Bytes;
    line.Columns += next.Columns;
    pos += next.Bytes;
    line.Full = line.Full || Closes(line);
    return Took::Joined;
}

void Utf8Reflow::GatherLine(uint32_t& pos, const ByteKinds& kinds) {
    // The block is scanned to BufSize: behind the data lie zero bytes, dropped, and a
    // character that the data's end cuts short meets them and is dropped.
    Reformatter& f = Filter;
    const uint32_t end = f.BufSize;
    Line line{f.LineBuf.Length, f.LineBuf.Columns, f.BreakPos, f.BreakColumns, false};
    line.Full = f.LineFull || Closes(line);
    bool ready = false;
    while (pos < end && !ready) {
        const uint8_t c = f.InBuf[pos];
        if (!line.Full && c >= Blank && c < 128) {
            TakeAscii(line, pos);
            continue;
        }
        if (c >= 128) {
            const Took took = TakeChar(line, pos);
            if (took == Took::Cut) break;
            ready = took == Took::LineEnds;
            continue;
        }
        if (kinds[c] == ByteKind::Dropped) {
            ++pos;
            continue;
        }
        // A printable byte or a CR behind a full line: the line is complete. Otherwise a CR:
        // the whole text with its CR and an added LF is the line.
        ready = true;
        if (line.Full) break;
        ++pos;
        uint8_t* const chars = f.LineBuf.Chars.data();
        chars[line.Length++] = Cr;
        chars[line.Length++] = Lf;
        line.BreakPos = line.Length;
        f.ParagraphReady = true;
    }
    f.LineBuf.Length = static_cast<uint16_t>(line.Length);
    f.LineBuf.Columns = static_cast<uint16_t>(line.Columns);
    f.BreakPos = static_cast<uint16_t>(line.BreakPos);
    f.BreakColumns = static_cast<uint16_t>(line.BreakColumns);
    f.LineFull = line.Full && !f.ParagraphReady;
    f.LineReady = ready;
}
