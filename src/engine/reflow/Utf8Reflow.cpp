// The reflow of UTF-8 text: the same lines as the reflow of bytes, with every length counted
// in display columns. A character is kept whole or dropped whole; a zero-width character
// stays on the line of the character before it, so a line whose columns are used up is
// written only once the next character that takes a column (or a CR) shows that nothing
// more joins it; a character that would pass the line length begins the next line.
// ASCII text comes out byte for byte as the reflow of bytes gives it.
#include <algorithm>

#include "common/Blank.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/RunningText.h"
#include "engine/reflow/Utf8Chars.h"

uint32_t Reformatter::Utf8ByteRoom() const {
    // A paragraph's last line is written with its CR LF, and the room test counts a line end
    // behind it once more; the smallest buffer still holds the longest line of ASCII.
    constexpr uint32_t lineEnds = 2 * LineEndBytes;
    return std::min<uint32_t>(PendingLine::Utf8Capacity, BufSize > lineEnds ? BufSize - lineEnds : 0);
}

void Reformatter::ProcessUtf8Block(const ByteKinds& kinds) {
    uint32_t pos = InPos;
    for (;;) {
        if (!LineReady) {
            // Running text of ASCII: whole lines at once, as for text of single bytes, while
            // the pending line holds no character wider or narrower than its bytes.
            if (LineBuf.Columns == LineBuf.Length && !LineFull) {
                TakeLines(pos);
                LineBuf.Columns = LineBuf.Length;
                BreakColumns = BreakPos;
            }
            GatherUtf8Line(pos, kinds);
        }
        // Not ready: the block ended first, or inside a character, whose bytes are carried
        // into the next block.
        if (!LineReady || !WriteReadyLine()) break;
    }
    InPos = static_cast<uint16_t>(pos);
}

void Reformatter::GatherUtf8Line(uint32_t& pos, const ByteKinds& kinds) {
    // The block is scanned to BufSize: behind the data lie zero bytes, dropped, and a
    // character that the data's end cuts short meets them and is dropped.
    const uint8_t* const in = InBuf;
    const uint32_t end = BufSize;
    const auto wrap = static_cast<uint32_t>(WrapLength);
    const uint32_t room = Utf8ByteRoom();
    uint8_t* const chars = LineBuf.Chars.data();
    uint32_t length = LineBuf.Length;
    uint32_t columns = LineBuf.Columns;
    uint32_t breakPos = BreakPos;
    uint32_t breakColumns = BreakColumns;
    bool full = LineFull || columns == wrap || length == room;
    bool ready = false;
    while (pos < end) {
        if (!full && in[pos] >= Blank && in[pos] < 128) {
            // A run of printable ASCII, one column a byte, as far as the line has room.
            const uint32_t limit = std::min({end - pos, wrap - columns, room - length});
            const uint8_t* const from = in + pos;
            uint8_t* const to = chars + length;
            uint32_t blankEnd = 0;
            uint32_t taken = CopyPrintableRun(from, to, limit, end - pos, blankEnd);
            while (taken < limit && from[taken] >= Blank && from[taken] < 128) {
                to[taken] = from[taken];
                ++taken;
                if (from[taken - 1] == Blank) blankEnd = taken;
            }
            if (blankEnd != 0) {
                breakPos = length + blankEnd;
                breakColumns = columns + blankEnd;
            }
            length += taken;
            columns += taken;
            pos += taken;
            full = columns == wrap || length == room;
            if (full || pos == end) continue;
        }
        const uint8_t c = in[pos];
        if (c < 128) {
            if (kinds[c] == ByteKind::Dropped) {
                ++pos;
                continue;
            }
            // A printable byte or a CR behind a full line: the line is complete.
            if (full) {
                ready = true;
                break;
            }
            // A CR: the whole text with its CR and an added LF is the line.
            ++pos;
            chars[length++] = Cr;
            chars[length++] = Lf;
            breakPos = length;
            ParagraphReady = true;
            ready = true;
            break;
        }
        const Utf8::Char next = Utf8::NextChar(in + pos, end - pos);
        if (next.Bytes == 0) break;  // cut by the block's end: the next block holds the rest
        if (!next.Kept) {
            NotUtf8Bytes += next.NotUtf8();
            pos += next.Bytes;
            continue;
        }
        const bool fits = length + next.Bytes <= room && (next.Columns == 0 || (!full && columns + next.Columns <= wrap));
        if (!fits) {
            full = true;
            ready = true;
            break;
        }
        for (uint32_t i = 0; i < next.Bytes; ++i) chars[length + i] = in[pos + i];
        // A zero-width character behind the break's blank stays with it.
        if (next.Columns == 0 && breakPos == length && length != 0) breakPos += next.Bytes;
        length += next.Bytes;
        columns += next.Columns;
        pos += next.Bytes;
        full = full || columns == wrap || length == room;
    }
    LineBuf.Length = static_cast<uint16_t>(length);
    LineBuf.Columns = static_cast<uint16_t>(columns);
    BreakPos = static_cast<uint16_t>(breakPos);
    BreakColumns = static_cast<uint16_t>(breakColumns);
    LineFull = full && !ParagraphReady;
    LineReady = ready;
}
