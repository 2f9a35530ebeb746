// The preview's lines: the first lines the run writes, from its first block alone, in each
// mode and text form; each line as the cells that show it.

#include "engine/preview/PreviewText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlockRun.h"
#include "engine/refill/Refiller.h"
#include "engine/reflow/Reformatter.h"

namespace {

// RunOutput plugs one of these two into Refiller::TextFormIsLfOnly, so the text form is fixed per
// case and no machine or settings need to be set up.
bool DosForm() { return false; }
bool LfOnlyForm() { return true; }

// Only the first Count cells are compared; whatever lies behind them in the array does not affect
// a test.
std::string Cells(const PreviewLine& line) { return {line.Cells.begin(), line.Cells.begin() + line.Count}; }

std::vector<std::string> Shown(const PreviewLines& lines) {
    std::vector<std::string> shown;
    for (uint8_t i = 0; i < lines.Count; ++i) shown.push_back(Cells(lines.Lines[i]));
    return shown;
}

struct Mode {
    bool Join = false;
    bool Utf8 = false;
    bool LfOnly = false;
    JoinFill Fill = JoinFill::Even;
};

// The whole run over the text, in a fresh object of the run's type, the way Run streams it.
std::string RunOutput(const std::string& text, const Mode& mode, int16_t lineLength, uint16_t indent) {
    if (mode.Join) {
        auto filter = std::make_unique<Refiller>();
        filter->SetupRefill(lineLength, indent, RunOptions{.Utf8 = mode.Utf8, .Fill = mode.Fill});
        filter->TextFormIsLfOnly = mode.LfOnly ? LfOnlyForm : DosForm;
        return RunInBlocks(*filter, text, MaxBufSizeBytes);
    }
    auto filter = std::make_unique<Reformatter>();
    filter->SetupReflow(lineLength, indent, mode.Utf8);
    return RunInBlocks(*filter, text, MaxBufSizeBytes);
}

// The run's first seven lines, each as the preview shows it.
std::vector<std::string> FirstLines(const std::string& output, bool utf8) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The test on from keeps a final line end from adding an empty line: "a\n" gives one line,
    // "a\n\nb" gives three with the middle one empty, and empty output gives none.
    while (lines.size() < PreviewLineCount && from < output.size()) {
        std::size_t end = output.find('\n', from);
        if (end == std::string::npos) end = output.size();
        std::size_t length = end - from;
        // Just the one CR before the line end goes. A CR inside the line stays and reaches
        // ShownLine as text. The length test keeps the index valid for an empty line.
        if (length > 0 && output[from + length - 1] == '\r') --length;
        lines.push_back(Cells(ShownLine(std::string_view(output).substr(from, length), utf8)));
        from = end + 1;
    }
    return lines;
}

// The preview's blocks, too large for the stack.
PreviewBlocks Blocks;

std::vector<std::string> Preview(const std::string& text, const Mode& mode, int16_t lineLength,
                                 uint16_t indent) {
    const std::string block = text.substr(0, MaxBufSizeBytes);
    const FirstBlock read{.Bytes = static_cast<uint16_t>(block.size()),
                          .LfOnly = mode.LfOnly,
                          .WholeInput = text.size() < MaxBufSizeBytes};
    const RunOptions options{.Join = mode.Join, .Utf8 = mode.Utf8, .Fill = mode.Fill};
    return Shown(ReflowForPreview(reinterpret_cast<const uint8_t*>(block.data()), read, options, lineLength,
                                  indent, Blocks));
}

std::string Words(std::size_t count, std::string_view lineEnd = "\r\n") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i % 13 == 12 ? "paragraph." + std::string(lineEnd) : "word" + std::to_string(i) + " ";
    }
    return text;
}

TEST(PreviewText, IsTheRunsFirstLinesInEveryMode) {
    const std::string wrapped =
        "  The figures for the third quarter came\r\nin late, but they are in.\r\n\r\n"
        "> Can you send them before Friday?\r\n> > And the notes too.\r\n- sales\r\n- costs\r\n";
    const std::string letters =
        "Caf\u00E9 \u4E2D\u6587 e\u0301t\u00E9 na\u00EFve \u03A9 and more words here.\r\n\r\nNext.";
    // One paragraph longer than the first block: the preview sees its start alone.
    const std::string longParagraph = std::string(70000, 'x') + " tail\r\n";
    struct Case {
        const char* Name;
        std::string Text;
        Mode In;
        int16_t LineLength;
        uint16_t Indent;
    };
    const std::vector<Case> cases{
        {"reflow", Words(200), {}, 40, 3},
        {"reflow, the shortest lines", Words(200), {}, 11, 10},
        {"reflow, lines past the frame", Words(200), {}, 200, 5},
        {"a last line without its end", "one two three four five six", {}, 11, 0},
        {"more than the first block", Words(20000), {}, 60, 2},
        {"a paragraph longer than the block", longParagraph, {}, 75, 5},
        {"join", wrapped, {.Join = true}, 30, 0},
        // The first fit puts a paragraph's lines out as they fill, and the even fill each
        // paragraph's once it ends: in one that runs past the first block, the preview
        // shows the even fill of what the block holds, which the run's may differ from.
        {"join, more than the first block", Words(20000), {.Join = true, .Fill = JoinFill::Greedy}, 50, 0},
        {"join evenly, more than the first block", Words(20000, "\r\n\r\n"), {.Join = true}, 50, 0},
        // A first line past the block has written nothing there: the run puts it out with a
        // one-line paragraph's lead once the hold is full, and the preview so at the block's end.
        {"join, a first line longer than the block",
         Words(20000, " "),
         {.Join = true, .Fill = JoinFill::Greedy},
         50,
         4},
        {"unwrap", wrapped, {.Join = true, .Fill = JoinFill::Unwrap}, 30, 0},
        {"join, a first line held to the end", "only one line", {.Join = true}, 20, 0},
        {"utf8", letters, {.Utf8 = true}, 15, 2},
        {"join and utf8", letters, {.Join = true, .Utf8 = true}, 15, 1},
        {"LF-only join: a lone CR is text", "one\r two\r\nthree\r\n", {.Join = true, .LfOnly = true}, 20, 0},
        {"empty", "", {}, 75, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Past the first block the run goes on, and the preview has its seven lines by then.
        const std::string run = RunOutput(c.Text, c.In, c.LineLength, c.Indent);
        EXPECT_EQ(Preview(c.Text, c.In, c.LineLength, c.Indent), FirstLines(run, c.In.Utf8));
    }
}

// Each update starts afresh: nothing of one set of figures is left for the next.
TEST(PreviewText, AnUpdateCarriesNothingOver) {
    const std::string text = Words(300);
    for (const bool join : {false, true}) {
        const Mode mode{.Join = join};
        const std::vector<std::string> first = Preview(text, mode, 33, 4);
        Preview(text, mode, 11, 0);
        // This call swaps the filter type, the encoding and both figures, so state left by any of
        // them could show up in the next preview.
        Preview(text + "unended", {.Join = !join, .Utf8 = true}, 255, 10);
        EXPECT_EQ(Preview(text, mode, 33, 4), first);
        // Without this, two empty previews would also compare equal.
        EXPECT_EQ(first.size(), PreviewLineCount);
    }
}

TEST(PreviewText, ShownLineCells) {
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Utf8;
        std::string Cells;
    };
    const std::string x78(78, 'x');
    // A line of 79 columns or more keeps 77 and ends in the mark 0xAF. In the last case 76 x's, a
    // wide character and z make 79 columns; the cut falls inside the wide character, whose first
    // column alone is shown as ?. Expected cells are code page 437 codes, so 0x0D there is the
    // picture of a note, not a CR, and a real U+00BB gives the same cell as the mark.
    const std::vector<Case> cases{
        {"plain text", "Some text.", false, "Some text."},
        {"78 columns show whole", x78, false, x78},
        {"79 show 77 and the mark", x78 + "y", false, std::string(77, 'x') + "\xAF"},
        {"a control byte", "a\rb\x7F", false, "a?b\x7F"},
        {"DEL in UTF-8 text is a control byte, U+2302 its picture", "a\x7F\u2302", true, "a?\x7F"},
        {"a letter code page 437 has", "caf\u00E9 \u03A9", true, "caf\x82 \xEA"},
        {"a wide character it lacks: one ? a column", "a\u4E2Db", true, "a??b"},
        {"a zero-width mark takes no cell", "e\u0301x", true, "ex"},
        {"a line drawing character", "\u2500\u00BB", true, "\xC4\xAF"},
        {"a picture of the low codes", "\u263A\u266A", true, "\x01\x0D"},
        {"wide characters counted to the cut", std::string(76, 'x') + "\u4E2Dz", true,
         std::string(76, 'x') + "?\xAF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cells(ShownLine(c.Bytes, c.Utf8)), c.Cells) << c.Name;
    }
}

}  // namespace
