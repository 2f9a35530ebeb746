// The one reset of the program's own state: the shared globals back to how the program is
// loaded, then every share a file added, each once, seeing the globals already reset.
#include "common/RunState.h"

#include <gtest/gtest.h>

#include "common/Globals.h"

namespace {

// A share of this file's own: what it saw each time it was reset.
int ResetCount = 0;
uint8_t StatusSeen = 0xFF;
uint8_t AttrSeen = 0;
void ResetOwnShare() {
    ++ResetCount;
    StatusSeen = Status;
    AttrSeen = CurrentAttr;
}
const RunStateReset OwnShare(ResetOwnShare);

TEST(RunState, EveryShareIsResetOnceAfterTheGlobals) {
    ResetCount = 0;
    Status = StatusFileError;
    EscPressed = true;
    ExtendedKey = true;
    CurrentAttr = 0x1E;
    VideoSegment = 0xB800;
    ListColor = 0x30;
    EditColor = 0x70;
    SavedCursorShape = 0x0607;
    ResetRunState();
    EXPECT_EQ(ResetCount, 1);
    EXPECT_EQ(StatusSeen, 0);
    EXPECT_EQ(AttrSeen, 7);
    EXPECT_FALSE(EscPressed);
    EXPECT_FALSE(ExtendedKey);
    EXPECT_EQ(VideoSegment, 0);
    EXPECT_EQ(ListColor, 0);
    EXPECT_EQ(EditColor, 0);
    EXPECT_EQ(SavedCursorShape, 0);
    ResetRunState();
    EXPECT_EQ(ResetCount, 2);
}

// The table of shares is fixed; one more than it holds is a fault of the build, told at
// start-up before anything runs, never a share quietly left out.
TEST(RunStateDeathTest, MoreSharesThanTheTableHoldsEndTheProcess) {
    EXPECT_DEATH(
        {
            for (int i = 0; i < 16; ++i) const RunStateReset extra(ResetOwnShare);
        },
        "more shares of run state than their table holds");
}

}  // namespace
