/*
 * Checks the routines that write straight to video memory, from the choice of adapter at start-up
 * to cell addresses, rectangles and attribute runs. The tests work on one shared emulated machine
 * and on globals such as Status and VideoSegment, so FreshMachine comes before anything that
 * depends on them. Several tests copy video memory first, patch the copy where cells should change
 * and compare it with memory afterwards, so that a stray write fails as well. SetupDisplay must
 * run before the cursor shape is restored, because it saves the shape to go back to.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "TestMachine.h"
#include "common/Globals.h"
#include "platform/services/Bios.h"
#include "screen/Display.h"

namespace {

// Copies the whole buffer and not just the visible 4000 bytes, so a comparison also catches writes
// past row 25.
std::vector<uint8_t> Snapshot() {
    const uint8_t* data = TheMachine().Video.Data();
    return {data, data + VideoMemory::SizeBytes};
}

TEST(SetupDisplay, ChoosesAdapterAndSchemeFromEquipmentBits) {
    struct Case {
        uint16_t equipment;
        uint16_t segment;
        uint8_t listColor, editColor;
    };
    // Monochrome needs both bits of 0x30: 0x0010 and 0x0020 alone still give segment 0xB800, while
    // 0x00FF gives 0xB000 whatever its other bits.
    for (const Case& c :
         {Case{0x0030, 0xB000, 7, 7}, Case{0x0000, 0xB800, 31, 71}, Case{0x0010, 0xB800, 31, 71},
          Case{0x0020, 0xB800, 31, 71}, Case{0x00FF, 0xB000, 7, 7}}) {
        SCOPED_TRACE(c.equipment);
        FreshMachine();
        // A nonzero start value, so the 0 expected below proves that SetupDisplay clears Status.
        Status = 5;
        TheMachine().EquipmentWord = c.equipment;
        BiosSetCursorShape(0x0B, 0x0C);
        SetupDisplay();
        EXPECT_EQ(VideoSegment, c.segment);
        EXPECT_EQ(ListColor, c.listColor);
        EXPECT_EQ(EditColor, c.editColor);
        EXPECT_EQ(SavedCursorShape, 0x0B0C);
        EXPECT_EQ(Status, 0);
    }
}

TEST(CursorShape, HideAndRestoreTheStartUpShape) {
    FreshMachine();
    SetupDisplay();
    EXPECT_EQ(GetCursorShape(), 0x0607);
    SetCursorShape(32, 32);
    EXPECT_EQ(TheMachine().Cursor.Shape, 0x2020);
    RestoreCursorShape();
    EXPECT_EQ(TheMachine().Cursor.Shape, 0x0607);  // start line high, end line low
}

// Two bytes a cell and 80 cells a row, counted from 1: (80, 25) gives (24 * 80 + 79) * 2 = 3998.
TEST(CellOffset, FollowsTheRowAndColumnRule) {
    EXPECT_EQ(CellOffset(1, 1), 0);
    EXPECT_EQ(CellOffset(80, 1), 158);
    EXPECT_EQ(CellOffset(1, 2), 160);
    EXPECT_EQ(CellOffset(80, 25), 3998);
}

TEST(PutCell, StoresCharacterAtEvenByteAndWaitsOnlyWhenAsked) {
    FreshMachine();
    PutCell(CellOffset(3, 2), 'x', 0x1E, false);
    EXPECT_EQ(TheMachine().Video.CharAt(3, 2), 'x');
    EXPECT_EQ(TheMachine().Video.AttrAt(3, 2), 0x1E);
    EXPECT_TRUE(TheMachine().InterruptsEnabled);
    PutCell(CellOffset(4, 2), 'y', 7, true);
    EXPECT_EQ(TheMachine().Video.CharAt(4, 2), 'y');
    EXPECT_FALSE(TheMachine().InterruptsEnabled);  // the writer that waited turns them on
}

TEST(PutCell, NeverWritesPastTheVisibleScreen) {
    FreshMachine();
    const auto before = Snapshot();
    // 4000 is the first byte after the 80 by 25 screen, and 65534 the highest even 16-bit offset.
    PutCell(4000, 'x', 7, false);
    PutCell(65534, 'x', 7, false);
    EXPECT_EQ(Snapshot(), before);
}

TEST(Rectangles, SaveClearAndRestoreExactly) {
    FreshMachine();
    FillPattern();
    const auto before = Snapshot();
    std::array<uint16_t, 60> buffer{};
    // Each saved word holds the character in its low byte and the attribute in its high byte. The
    // 20 by 3 cells fill the buffer exactly, so index 59 is column 29 of row 7.
    SaveAndClearRect(buffer.data(), 10, 5, 20, 3, 0x70);
    // Top row first, each row from its left column.
    EXPECT_EQ(buffer[0], before[CellOffset(10, 5)] | before[CellOffset(10, 5) + 1] << 8);
    EXPECT_EQ(buffer[59], before[CellOffset(29, 7)] | before[CellOffset(29, 7) + 1] << 8);
    EXPECT_EQ(buffer[20], before[CellOffset(10, 6)] | before[CellOffset(10, 6) + 1] << 8);
    const VideoMemory& video = TheMachine().Video;
    // The loop takes in a border one cell wide, where an edge that is off by one would show.
    for (int row = 4; row <= 8; ++row) {
        for (int column = 9; column <= 30; ++column) {
            const bool inside = row >= 5 && row <= 7 && column >= 10 && column <= 29;
            const uint32_t offset = VideoMemory::OffsetOf(column, row);
            if (inside) {
                EXPECT_EQ(video.CharAt(column, row), ' ');
                EXPECT_EQ(video.AttrAt(column, row), 0x70);
            } else {
                EXPECT_EQ(video.PeekCell(offset), before[offset] | before[offset + 1] << 8);
            }
        }
    }
    RestoreRect(buffer.data(), 10, 5, 20, 3);
    EXPECT_EQ(Snapshot(), before);
}

TEST(Rectangles, SaveRectLeavesTheScreenAlone) {
    FreshMachine();
    FillPattern();
    const auto before = Snapshot();
    std::array<uint16_t, 80> row{};
    SaveRect(row.data(), 1, 12, 80, 1);
    EXPECT_EQ(Snapshot(), before);
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(row[column - 1] & 0xFF, TheMachine().Video.CharAt(column, 12));
    }
}

TEST(Rectangles, ClippedToTheVisibleScreen) {
    FreshMachine();
    FillPattern();
    const auto before = Snapshot();
    std::array<uint16_t, 20 * 4> buffer{};
    buffer.fill(0xABCD);
    // Reaches past column 80 and past row 25.
    SaveAndClearRect(buffer.data(), 70, 23, 20, 4, 0x70);
    EXPECT_EQ(TheMachine().Video.CharAt(80, 25), ' ');
    EXPECT_EQ(TheMachine().Video.AttrAt(80, 25), 0x70);
    EXPECT_EQ(TheMachine().Video.PeekCell(VisibleBytes),
              before[VisibleBytes] | before[VisibleBytes + 1] << 8);
    // The first cell of row 24 is not part of the rectangle and must not be hit by a wrap.
    EXPECT_EQ(TheMachine().Video.PeekCell(CellOffset(1, 24)),
              before[CellOffset(1, 24)] | before[CellOffset(1, 24) + 1] << 8);
    // The buffer keeps the full width of 20 even when clipped: index 10 is column 80, index 11 is
    // skipped and row 24 starts at index 20. RestoreRect needs the same arguments to find the
    // cells again.
    EXPECT_EQ(buffer[11], 0xABCD);  // column 81 of the first row: off screen, not saved
    RestoreRect(buffer.data(), 70, 23, 20, 4);
    EXPECT_EQ(Snapshot(), before);

    SaveAndClearRect(buffer.data(), 0, 0, 3, 3, 0x70);  // column and row 0: only (1..2, 1..2)
    EXPECT_EQ(TheMachine().Video.CharAt(2, 2), ' ');
    EXPECT_EQ(TheMachine().Video.CharAt(3, 1), before[CellOffset(3, 1)]);
    RestoreRect(buffer.data(), 0, 0, 3, 3);
    EXPECT_EQ(Snapshot(), before);
}

TEST(PaintAttrRun, PaintsAttributesOnlyAndFollowsVideoMemory) {
    FreshMachine();
    FillPattern();
    const auto before = Snapshot();
    PaintAttrRun(10, 3, 0, 0x4F);
    EXPECT_EQ(Snapshot(), before);

    // The run goes on from column 80 of row 3 to column 1 of row 4, as the two cells are
    // neighbours in memory.
    PaintAttrRun(79, 3, 4, 0x4F);
    auto expected = before;
    for (uint32_t offset : {CellOffset(79, 3), CellOffset(80, 3), CellOffset(1, 4), CellOffset(2, 4)}) {
        expected[offset + 1] = 0x4F;
    }
    EXPECT_EQ(Snapshot(), expected);
}

TEST(PaintAttrRun, StopsAtTheLastVisibleCell) {
    FreshMachine();
    const auto before = Snapshot();
    PaintAttrRun(79, 25, 10, 0x4F);
    auto expected = before;
    expected[CellOffset(79, 25) + 1] = 0x4F;
    expected[CellOffset(80, 25) + 1] = 0x4F;
    EXPECT_EQ(Snapshot(), expected);
    // By the offset rule (81, 1) would be 160, the cell (1, 2), so the column itself has to be
    // checked.
    PaintAttrRun(81, 1, 3, 0x4F);  // a start off the screen paints nothing
    PaintAttrRun(1, 26, 3, 0x4F);
    EXPECT_EQ(Snapshot(), expected);
}

}  // namespace
