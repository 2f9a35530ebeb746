/*
 * Runs the allocation check, the error box, the beep, the pause and a last-character search, and
 * checks what they leave behind. Tests that need a machine start a fresh one with its heap size or
 * keys set up front, so the keys a box or pause will wait for must be queued before the call.
 * Results come back through the screen cells, the record of events and frames, and globals such as
 * Status, CurrentAttr and EscPressed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "common/Globals.h"
#include "platform/services/HeapServices.h"
#include "screen/Alerts.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"

namespace {

// The machine gets the record's address, not a copy: the caller's record must outlive the calls it
// is to capture.
Machine& RecordingMachine(MachineRecord& record, std::string keys) {
    return FreshMachine({.Keys = std::move(keys), .Record = &record});
}

// An odd spare column goes to the right: "Error!" in 19 columns has 13 to spare, 6 before it and 7
// after. The text must not be longer than width, or the negative spare would become a huge count.
std::string Centred(const std::string& text, int width) {
    const int spare = width - static_cast<int>(text.size());
    return std::string(spare / 2, ' ') + text + std::string(spare - spare / 2, ' ');
}

TEST(CheckedAlloc, GrantsOnlyBelowTheFreeTotal) {
    FreshMachine({.HeapSizeBytes = 4096});
    const int32_t total = HeapMemAvail();
    ASSERT_EQ(total, 4096);
    Status = 0;
    // A request for the whole free total is refused; the size must be strictly below it.
    EXPECT_EQ(CheckedAlloc(total), nullptr);
    EXPECT_EQ(Status, 99);
    EXPECT_EQ(HeapMemAvail(), total);

    void* block = CheckedAlloc(total - 1);
    // One byte less is granted, clears the 99 left in Status, and still uses up all 4096 bytes.
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(HeapMemAvail(), 0);
}

TEST(CheckedAlloc, FragmentedHeapTestsTheSumAndNeedsOneBlockLargeEnough) {
    // The 8 bytes over four blocks let the fourth pass: 1032 are free then, and 1024 is below
    // that.
    FreshMachine({.HeapSizeBytes = 4104});
    void* blocks[4];
    for (void*& block : blocks) block = CheckedAlloc(1024);
    // Freeing blocks 0 and 2, with block 1 still held between them, leaves two separate holes:
    // 1024 + 1024 + the last 8 make 2056, with no block above 1024.
    HeapFree(blocks[0], 1024);
    HeapFree(blocks[2], 1024);
    ASSERT_EQ(HeapMemAvail(), 2056);
    ASSERT_EQ(HeapMaxAvail(), 1024);

    // The largest block itself passes: the test is against the sum of the free blocks.
    EXPECT_NE(CheckedAlloc(1024), nullptr);
    EXPECT_EQ(Status, 0);
    // Below the sum but larger than any block: refused the same way as too large.
    Status = 0;
    EXPECT_EQ(CheckedAlloc(1025), nullptr);
    EXPECT_EQ(Status, 99);
    EXPECT_EQ(HeapMemAvail(), 1032);
}

TEST(CheckedAlloc, SizesTheHeapCannotGiveInOneBlockAreRefused) {
    FreshMachine({.HeapSizeBytes = 256 * 1024});
    // The heap has room for the positive sizes, so the free total is not what refuses them. Cut to
    // 16 bits, 70000 would pass as 4464 and -1 as 65535.
    for (int32_t size : {65536, 70000, -1, -65536}) {
        Status = 0;
        EXPECT_EQ(CheckedAlloc(size), nullptr) << size;
        EXPECT_EQ(Status, 99);
    }
    EXPECT_EQ(HeapMemAvail(), 256 * 1024);
    EXPECT_NE(CheckedAlloc(65535), nullptr);
    EXPECT_EQ(Status, 0);
}

struct BoxCase {
    std::size_t messageLength;
    int column, width;
};

TEST(ErrorBox, GeometryTextAndExactRestore) {
    // The width is the kept message plus 6, but at least 17, which "(Press any key)" and the frame
    // need. The left column is 38 less half the kept length, rounded down, and does not allow for
    // that minimum: 5 characters give column 36 and an empty message 38, so short boxes sit right
    // of the middle.
    const BoxCase cases[] = {{52, 12, 58}, {74, 1, 80}, {80, 1, 80}, {22, 27, 28},
                             {15, 31, 21}, {5, 36, 17}, {0, 38, 17}};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.messageLength);
        MachineRecord record;
        RecordingMachine(record, "x");
        FillPattern();
        GotoXY(5, 7);
        CurrentAttr = 0x1E;
        // Taken after the cursor is placed, as both the restored screen and the cells around the
        // box are compared with it.
        const MachineRecord::Frame before{VisibleCells(), TheMachine().Cursor};
        std::string message;
        for (std::size_t i = 0; i < c.messageLength; ++i) message.push_back(static_cast<char>('A' + i % 26));

        ErrorBox(message);

        EXPECT_EQ(VisibleCells(), before.Cells);
        EXPECT_EQ(WhereX(), 5);
        EXPECT_EQ(WhereY(), 7);
        EXPECT_EQ(CurrentAttr, 0x1E);
        EXPECT_EQ(Status, 0);
        ASSERT_FALSE(record.Frames.empty());
        const MachineRecord::Frame& shown = record.Frames.back();  // as the key was awaited
        const int left = c.column;
        const int right = c.column + c.width - 1;
        EXPECT_EQ(shown.Char(left, 9), 201);
        EXPECT_EQ(shown.Char(right, 9), 187);
        EXPECT_EQ(shown.Char(left, 13), 200);
        EXPECT_EQ(shown.Char(right, 13), 188);
        EXPECT_EQ(shown.Text(9, left + 1, right - 1), std::string(c.width - 2, '\xCD'));
        const std::string kept = message.substr(0, 74);
        EXPECT_EQ(shown.Text(10, left, right), "\xBA" + Centred("Error!", c.width - 2) + "\xBA");
        EXPECT_EQ(shown.Text(11, left, right), "\xBA" + Centred(kept, c.width - 2) + "\xBA");
        EXPECT_EQ(shown.Text(12, left, right), "\xBA" + Centred("(Press any key)", c.width - 2) + "\xBA");
        for (int row = 9; row <= 13; ++row) {
            for (int column = left; column <= right; ++column) {
                EXPECT_EQ(shown.Attr(column, row), 112);
            }
            // The cells beside the box are left as they were.
            if (left > 1) {
                EXPECT_EQ(shown.Char(left - 1, row), before.Char(left - 1, row));
            }
            if (right < 80) {
                EXPECT_EQ(shown.Char(right + 1, row), before.Char(right + 1, row));
            }
        }
        EXPECT_EQ(shown.Text(8, 1, 80), before.Text(8, 1, 80));
        EXPECT_EQ(shown.Text(14, 1, 80), before.Text(14, 1, 80));
    }
}

TEST(ErrorBox, BeepsBeforeTheBoxIsDrawn) {
    MachineRecord record;
    RecordingMachine(record, "x");
    const ScreenCells before = VisibleCells();
    ErrorBox("Something went wrong here");
    // The first three events are the beep's own; the last present shows the finished box as the
    // key is awaited.
    const std::vector<std::string> expected = {"bell", "present", "delay 100 tone 440", "present"};
    EXPECT_EQ(record.Events, expected);
    EXPECT_EQ(record.Frames.front().Cells, before);  // the tone ends before the box appears
    EXPECT_EQ(TheMachine().ToneHz, 0u);
}

TEST(ErrorBox, MessageAlsoGoesToTheMachineAsShown) {
    MachineRecord record;
    // One key for each of the two boxes.
    RecordingMachine(record, "xy");
    std::vector<std::string> echoed;
    TheMachine().Settings.AlertEcho = [&](std::string_view message) { echoed.emplace_back(message); };
    ErrorBox("DISK ERROR: File not found");
    // Cut to the 74 characters the box holds.
    ErrorBox(std::string(70, 'a') + "bcdefgh");
    const std::vector<std::string> expected = {"DISK ERROR: File not found", std::string(70, 'a') + "bcde"};
    EXPECT_EQ(echoed, expected);
}

TEST(ErrorBox, FlagsAreLeftAsTheKeySetThem) {
    struct Case {
        std::string key;
        bool esc, extended;
    };
    // The middle case is a three-byte sequence that counts as one extended key, so its leading Esc
    // must not set EscPressed.
    for (const Case& c : {Case{"\x1b", true, false}, Case{"\x1b[B", false, true}, Case{"\r", false, false}}) {
        SCOPED_TRACE(::testing::PrintToString(c.key));
        MachineRecord record;
        RecordingMachine(record, c.key + "q");
        ErrorBox("Disk full while writing the output");
        EXPECT_EQ(EscPressed, c.esc);
        EXPECT_EQ(ExtendedKey, c.extended);
        // The low byte 0x71 is 'q', the key queued behind the one the box took.
        EXPECT_EQ(TheMachine().Keys.ReadKey(), 0x1071);  // one key was taken
    }
}

TEST(Beep, ToneDelaySilence) {
    MachineRecord record;
    RecordingMachine(record, "");
    Beep();
    EXPECT_EQ(record.Events, (std::vector<std::string>{"bell", "present", "delay 100 tone 440"}));
    EXPECT_EQ(TheMachine().ToneHz, 0u);
}

TEST(WaitForEnter, PromptsAndDiscardsTheLine) {
    FreshMachine({.Keys = "abc\rq"});
    WaitForEnter();
    EXPECT_EQ(ScreenText(1, 1, 21), "Press Enter to go on.");
    EXPECT_EQ(TheMachine().Keys.ReadKey(), 0x1071);  // only the one line was taken

    FreshMachine();  // the input has already ended: the pause returns at once
    WaitForEnter();
    EXPECT_EQ(ScreenText(1, 1, 21), "Press Enter to go on.");
}

// The pause begins a line of its own wherever the cursor was left, and nothing older shows
// after it: neither a longer line on its row nor the lines below it, to the screen's end.
TEST(WaitForEnter, BeginsItsOwnLineAndIsTheLastOnTheScreen) {
    FreshMachine({.Keys = "\r"});
    GotoXY(1, 6);
    Write("Checking C:\\DOCS\\A-LONGER-NAME.OUT");
    GotoXY(1, 7);
    Write("Output file must not be the same as input file");
    GotoXY(75, 25);
    Write("last");
    // The cursor is left mid-row, above the older lines, so the prompt has to move down to row 6
    // and clear the rest of a text longer than itself.
    GotoXY(1, 5);
    Write("  >ABC");
    WaitForEnter();
    EXPECT_EQ(ScreenText(5), "  >ABC" + std::string(74, ' '));
    EXPECT_EQ(ScreenText(6), "Press Enter to go on." + std::string(59, ' '));
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(ScreenText(row), std::string(80, ' ')) << row;
}

// Positions count from 1, which leaves 0 free to mean no match. The 255-character string reaches
// the largest position a uint8_t can hold, and "aAa" shows that case matters.
TEST(LastPos, FindsTheLastMatchOrZero) {
    struct Case {
        std::string s;
        char c;
        uint8_t pos;
    };
    const Case cases[] = {
        {"C:\\DIR\\X\\", '\\', 9}, {"C:\\ABCD\\", '\\', 8},
        {"NOSLASH", '\\', 0},      {"", '\\', 0},
        {"\\abc", '\\', 1},        {"aAa", 'A', 2},
        {"aAa", 'b', 0},           {std::string(255, 'x'), 'x', 255},
    };
    for (const Case& c : cases) EXPECT_EQ(LastPos(c.s, c.c), c.pos) << c.s;
}

}  // namespace
