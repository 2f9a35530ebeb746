#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "common/Globals.h"
#include "platform/services/HeapServices.h"
#include "screen/Alerts.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"

namespace {

// Records what the machine did around an alert: every screen handed to the terminal, the
// bells and the delays, in order.
struct Record {
    std::vector<std::vector<uint8_t>> Screens;
    std::vector<std::string> Events;
};

class RecordingRenderer : public Renderer {
public:
    explicit RecordingRenderer(Record& record) : Log(record) {}
    void Present(const VideoMemory& video, const CursorState& /*cursor*/) override {
        const uint8_t* data = video.Data();
        Log.Screens.emplace_back(data, data + VisibleBytes);
        Log.Events.push_back("present");
    }
    void Bell() override { Log.Events.push_back("bell"); }

private:
    Record& Log;
};

class RecordingClock : public Clock {
public:
    explicit RecordingClock(Record& record) : Log(record) {}
    void DelayMs(uint32_t delayMs) override {
        Log.Events.push_back("delay " + std::to_string(delayMs) + " tone " +
                             std::to_string(TheMachine().ToneHz));
    }

private:
    Record& Log;
};

Machine& RecordingMachine(Record& record, std::string keys) {
    ResetGlobals();
    MachineConfig config;
    config.Input = std::make_unique<MemoryByteSource>(std::move(keys));
    config.Screen = std::make_unique<RecordingRenderer>(record);
    config.Time = std::make_unique<RecordingClock>(record);
    return ResetMachine(std::move(config));
}

std::vector<uint8_t> Visible() {
    const uint8_t* data = TheMachine().Video.Data();
    return {data, data + VisibleBytes};
}

void FillPattern() {
    for (uint32_t cell = 0; cell < 2000; ++cell) {
        TheMachine().Video.PokeCell(
            cell * 2, static_cast<uint16_t>((cell % 90 + 35) | ((cell % 120 + 2) << 8)));
    }
}

std::string RowText(const std::vector<uint8_t>& screen, int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) {
        text.push_back(static_cast<char>(screen[VideoMemory::OffsetOf(column, row)]));
    }
    return text;
}

std::string Centred(const std::string& text, int width) {
    const int spare = width - static_cast<int>(text.size());
    return std::string(spare / 2, ' ') + text + std::string(spare - spare / 2, ' ');
}

TEST(CheckedAlloc, GrantsOnlyBelowTheFreeTotal) {
    FreshMachine({.HeapSizeBytes = 4096});
    const int32_t total = HeapMemAvail();
    ASSERT_EQ(total, 4096);
    Status = 0;
    EXPECT_EQ(CheckedAlloc(total), nullptr);
    EXPECT_EQ(Status, 99);
    EXPECT_EQ(HeapMemAvail(), total);

    void* block = CheckedAlloc(total - 1);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(HeapMemAvail(), 0);
}

TEST(CheckedAlloc, FragmentedHeapTestsTheSumAndNeedsOneBlockLargeEnough) {
    FreshMachine({.HeapSizeBytes = 4104});
    void* blocks[4];
    for (void*& block : blocks) block = CheckedAlloc(1024);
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
    const BoxCase cases[] = {{52, 12, 58}, {74, 1, 80}, {80, 1, 80}, {22, 27, 28},
                             {15, 31, 21}, {5, 36, 17}, {0, 38, 17}};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.messageLength);
        Record record;
        RecordingMachine(record, "x");
        FillPattern();
        GotoXY(5, 7);
        CurrentAttr = 0x1E;
        const auto before = Visible();
        std::string message;
        for (std::size_t i = 0; i < c.messageLength; ++i)
            message.push_back(static_cast<char>('A' + i % 26));

        ErrorBox(message);

        EXPECT_EQ(Visible(), before);
        EXPECT_EQ(WhereX(), 5);
        EXPECT_EQ(WhereY(), 7);
        EXPECT_EQ(CurrentAttr, 0x1E);
        EXPECT_EQ(Status, 0);
        ASSERT_FALSE(record.Screens.empty());
        const auto& shown = record.Screens.back();  // as the key was awaited
        const int left = c.column;
        const int right = c.column + c.width - 1;
        EXPECT_EQ(shown[VideoMemory::OffsetOf(left, 9)], 201);
        EXPECT_EQ(shown[VideoMemory::OffsetOf(right, 9)], 187);
        EXPECT_EQ(shown[VideoMemory::OffsetOf(left, 13)], 200);
        EXPECT_EQ(shown[VideoMemory::OffsetOf(right, 13)], 188);
        EXPECT_EQ(RowText(shown, 9, left + 1, right - 1), std::string(c.width - 2, '\xCD'));
        const std::string kept = message.substr(0, 74);
        EXPECT_EQ(RowText(shown, 10, left, right),
                  "\xBA" + Centred("Error!", c.width - 2) + "\xBA");
        EXPECT_EQ(RowText(shown, 11, left, right), "\xBA" + Centred(kept, c.width - 2) + "\xBA");
        EXPECT_EQ(RowText(shown, 12, left, right),
                  "\xBA" + Centred("(Press any key)", c.width - 2) + "\xBA");
        for (int row = 9; row <= 13; ++row) {
            for (int column = left; column <= right; ++column) {
                EXPECT_EQ(shown[VideoMemory::OffsetOf(column, row) + 1], 112);
            }
            if (left > 1) {
                EXPECT_EQ(shown[VideoMemory::OffsetOf(left - 1, row)],
                          before[VideoMemory::OffsetOf(left - 1, row)]);
            }
            if (right < 80) {
                EXPECT_EQ(shown[VideoMemory::OffsetOf(right + 1, row)],
                          before[VideoMemory::OffsetOf(right + 1, row)]);
            }
        }
        EXPECT_EQ(RowText(shown, 8, 1, 80), RowText(before, 8, 1, 80));
        EXPECT_EQ(RowText(shown, 14, 1, 80), RowText(before, 14, 1, 80));
    }
}

TEST(ErrorBox, BeepsBeforeTheBoxIsDrawn) {
    Record record;
    RecordingMachine(record, "x");
    const auto before = Visible();
    ErrorBox("Something went wrong here");
    const std::vector<std::string> expected = {"bell", "present", "delay 100 tone 440", "present"};
    EXPECT_EQ(record.Events, expected);
    EXPECT_EQ(record.Screens.front(), before);  // the tone ends before the box appears
    EXPECT_EQ(TheMachine().ToneHz, 0u);
}

TEST(ErrorBox, FlagsAreLeftAsTheKeySetThem) {
    struct Case {
        std::string key;
        bool esc, extended;
    };
    for (const Case& c :
         {Case{"\x1b", true, false}, Case{"\x1b[B", false, true}, Case{"\r", false, false}}) {
        Record record;
        RecordingMachine(record, c.key + "q");
        ErrorBox("Disk full while writing the output");
        EXPECT_EQ(EscPressed, c.esc);
        EXPECT_EQ(ExtendedKey, c.extended);
        EXPECT_EQ(TheMachine().Keys.ReadKey(), 0x1071);  // one key was taken
    }
}

TEST(Beep, ToneDelaySilence) {
    Record record;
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
