// The BIOS services over the machine: the cursor's place and shape, the character write
// that stops at the page's end, and port 3DAh's retrace bit.
#include "platform/services/Bios.h"

#include <gtest/gtest.h>

#include "TestMachine.h"

namespace {

TEST(Bios, TheCursorKeepsItsPlaceAndItsShapeAsTwoScanLines) {
    FreshMachine();
    BiosSetCursorPosition(24, 79);
    BiosSetCursorShape(0x20, 0x07);
    const BiosCursor cursor = BiosReadCursor();
    EXPECT_EQ(cursor.Row, 24);
    EXPECT_EQ(cursor.Column, 79);
    EXPECT_EQ(cursor.Shape, 0x2007);
    EXPECT_TRUE(TheMachine().Cursor.Hidden()) << "bit 5 of the start line";
}

// INT 10h function 9 writes count cells from the cursor on, row after row, leaves the
// cursor where it was, and stops at the page's end.
TEST(Bios, TheCharacterWriteGoesOnFromRowToRowAndStopsAtThePagesEnd) {
    FreshMachine();
    const VideoMemory& video = TheMachine().Video;
    BiosSetCursorPosition(0, 78);
    BiosWriteCharAttr('a', 0x1E, 3);
    EXPECT_EQ(ScreenText(1, 78, 80), " aa");
    EXPECT_EQ(ScreenText(2, 1, 2), "a ");
    EXPECT_EQ(video.AttrAt(1, 2), 0x1E);
    EXPECT_EQ(BiosReadCursor().Column, 78);

    BiosSetCursorPosition(24, 78);
    BiosWriteCharAttr('z', 0x70, 500);
    EXPECT_EQ(ScreenText(25, 78, 80), " zz");
    EXPECT_EQ(video.Peek(VisibleBytes), ' ') << "nothing past the page";
    EXPECT_EQ(video.Peek(VisibleBytes + 1), 7);
}

// Each read of port 3DAh flips the retrace bit, so that a wait for the retrace's edges
// always ends; no other port answers.
TEST(Bios, PortReadsGiveTheRetraceBitInTurnAndNothingElseAnswers) {
    FreshMachine();
    const uint8_t first = PortIn(0x3DA);
    EXPECT_EQ(PortIn(0x3DA), first ^ 1);
    EXPECT_EQ(PortIn(0x3DA), first);
    EXPECT_EQ(PortIn(0x60), 0xFF);
    DisableInterrupts();
    EXPECT_FALSE(TheMachine().InterruptsEnabled);
    EnableInterrupts();
    EXPECT_TRUE(TheMachine().InterruptsEnabled);
}

}  // namespace
