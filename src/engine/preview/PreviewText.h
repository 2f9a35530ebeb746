#pragma once
// The preview's text: the input's first block run through the run's own filter, an object
// of the same type set up as the run's, apart from the run's own, with the block and its
// output in memory; the first lines it writes turned into the cells that show them.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/BlockFilter.h"
#include "platform/services/FirstBlock.h"
#include "platform/services/RunTypes.h"

inline constexpr uint8_t PreviewLineCount = 7;
// The inside of a frame over the whole width: a line of up to 78 columns shows whole.
inline constexpr uint8_t PreviewWidth = 78;
// », in the last column a line reaches, where a longer line goes on past it.
inline constexpr uint8_t CutMark = 0xAF;

struct PreviewLine {
    std::array<uint8_t, PreviewWidth> Cells{};  // code page 437 codes
    uint8_t Count = 0;
};

struct PreviewLines {
    std::array<PreviewLine, PreviewLineCount> Lines{};
    uint8_t Count = 0;
};

// The block the preview's filter works in (the loop moves a block's tail to its front) and
// its output, each of the run's largest block size. Filled before each reflow reads them,
// they carry nothing from one update to the next.
struct PreviewBlocks {
    std::array<uint8_t, MaxBufSizeBytes> Work;
    std::array<uint8_t, MaxBufSizeBytes> Out;
};

// The first lines the run writes with these figures and the run's options, as far as its
// first block tells them: block holds read.Bytes bytes as the run's first read gives them,
// and when read.WholeInput, what the filter holds at its end is written too. The filter
// works in blocks.
PreviewLines ReflowForPreview(const uint8_t* block, const FirstBlock& read, const RunOptions& options,
                              int16_t lineLength, uint16_t indentSize, PreviewBlocks& blocks);

// One written line, without its line end, in the cells that show it: in UTF-8 text each
// character as its code page 437 glyph, one cell for each display column it takes; a
// character the code page lacks, and a control byte, as "?".
PreviewLine ShownLine(std::string_view bytes, bool utf8);
