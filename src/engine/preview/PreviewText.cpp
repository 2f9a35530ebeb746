#include "engine/preview/PreviewText.h"

#include <algorithm>
#include <cstring>

#include "common/CodePage437.h"
#include "common/LineEnds.h"
#include "engine/FilterObjects.h"
#include "engine/reflow/Utf8Chars.h"

namespace {

constexpr uint8_t Unknown = '?';
constexpr uint8_t Del = 0x7F;
// UTF-8 sequences begin from here up; below it a byte is its own character.
constexpr uint8_t FirstNonAscii = 0x80;

bool LfOnlyText() { return true; }
bool DosText() { return false; }

BlockFilter& PreparedFilter(const RunOptions& options, bool lfOnly, int16_t lineLength, uint16_t indentSize) {
    FilterObjects& objects = PreviewFilters();
    objects.Refill.TextFormIsLfOnly = lfOnly ? LfOnlyText : DosText;
    return SetUpFilter(objects, lineLength, indentSize, options);
}

// The written lines, gathered from each step's output until the last one shown is known.
class LineGather {
public:
    explicit LineGather(bool utf8) : Utf8(utf8) {}

    void Take(const uint8_t* bytes, uint16_t count) {
        for (uint16_t at = 0; at < count && !Done(); ++at) {
            const uint8_t c = bytes[at];
            if (c == Lf) {
                EndLine();
            } else if (Length < Line.size()) {
                Line[Length++] = c;
            }
        }
    }
    bool Done() const { return Shown.Count == PreviewLineCount; }
    bool Empty() const { return Shown.Count == 0 && Length == 0; }
    PreviewLines Finish() {
        // A last line without its line end: written so by a filter that holds nothing back.
        if (Length > 0 && !Done()) EndLine();
        return Shown;
    }

private:
    void EndLine() {
        const std::size_t length = Length > 0 && Line[Length - 1] == Cr ? Length - 1 : Length;
        Shown.Lines[Shown.Count++] = ShownLine({reinterpret_cast<const char*>(Line.data()), length}, Utf8);
        Length = 0;
    }

    bool Utf8;
    PreviewLines Shown;
    // The longest line the filters write, zero-width characters and all.
    std::array<uint8_t, PendingLine::Utf8Capacity + LineEndBytes> Line{};
    std::size_t Length = 0;
};

// The input as the run's reads would give it, as far as the first block tells: that block,
// then the input's end when the block is all of it; past a block that is not, nothing is
// known, and the loop stops there. The even fill chooses a paragraph's breaks only at its
// end: for it the block's end is the input's, so that a paragraph longer than the block
// shows the fill of what the block holds of it. The first fit writes as it goes, but holds
// a paragraph's first line until the next tells the lead: a first line that runs past the
// block has written nothing, and the run puts it out with a one-line paragraph's lead once
// it passes what the hold takes, as the input's end would. What each step writes goes to
// the lines.
class FirstBlockStream final : public BlockStream {
public:
    FirstBlockStream(const uint8_t* first, const FirstBlock& read, const RunOptions& options,
                     LineGather& lines)
        : First(first), FirstRead(read), Options(options), Lines(lines) {}

    bool Read(uint8_t* block, uint16_t count, uint16_t& bytesRead) override {
        if (Given) {
            bytesRead = 0;
            return FirstRead.WholeInput ||
                   (Options.Join && (Options.Fill != JoinFill::Greedy || Lines.Empty()));
        }
        Given = true;
        bytesRead = std::min(FirstRead.Bytes, count);
        std::memcpy(block, First, bytesRead);
        return true;
    }
    bool Write(const uint8_t* bytes, uint16_t count) override {
        Lines.Take(bytes, count);
        return !Lines.Done();
    }

private:
    const uint8_t* First;
    const FirstBlock& FirstRead;
    const RunOptions& Options;
    LineGather& Lines;
    bool Given = false;
};

void RunOverBlock(BlockFilter& filter, FirstBlockStream& stream, PreviewBlocks& blocks) {
    filter.InBuf = blocks.Work.data();
    filter.OutBuf = blocks.Out.data();
    filter.BufSize = MaxBufSizeBytes;
    filter.Stream(stream);
}

}  // namespace

PreviewLines ReflowForPreview(const uint8_t* block, const FirstBlock& read, const RunOptions& options,
                              int16_t lineLength, uint16_t indentSize, PreviewBlocks& blocks) {
    LineGather lines(options.Utf8);
    FirstBlockStream stream(block, read, options, lines);
    RunOverBlock(PreparedFilter(options, read.LfOnly, lineLength, indentSize), stream, blocks);
    return lines.Finish();
}

PreviewLine ShownLine(std::string_view bytes, bool utf8) {
    // One cell past the width tells that the line goes on behind the cut.
    std::array<uint8_t, PreviewWidth + 1> cells{};
    std::size_t count = 0;
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at < end && count < cells.size()) {
        uint8_t code = *at;
        std::size_t columns = 1;
        if (code >= FirstNonAscii && utf8) {
            // One read of the sequence tells both its glyph and the columns it takes; a
            // sequence the line's end cuts short is one unknown cell.
            const Utf8Sequence sequence = ReadUtf8(at, static_cast<std::size_t>(end - at));
            const Utf8::Char ch = sequence.Cut ? Utf8::Char{} : Utf8::CharOf(sequence);
            at += std::max<std::size_t>(sequence.Bytes, 1);
            const uint8_t glyph = sequence.Bytes != 0 ? Cp437CodeOf(sequence.Code) : 0;
            code = glyph != 0 ? glyph : Unknown;
            columns = ch.Passed ? ch.Columns : 1;
        } else {
            // A control byte the filter passed (a CR of LF-only text's own) is no glyph; nor
            // is DEL in UTF-8 text, where code page 437's picture of it stands for U+2302.
            if (code < 0x20 || (utf8 && code == Del)) code = Unknown;
            ++at;
        }
        for (std::size_t column = 0; column < columns && count < cells.size(); ++column) {
            cells[count++] = column == 0 ? code : Unknown;
        }
    }
    PreviewLine line;
    if (count > PreviewWidth) {
        count = PreviewWidth;
        cells[PreviewWidth - 1] = CutMark;
    }
    std::copy_n(cells.begin(), count, line.Cells.begin());
    line.Count = static_cast<uint8_t>(count);
    return line;
}
