#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "common/KeyCodes.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/MemoryByteSource.h"

namespace {

const BreakCheck NoBreak;

// A keyboard on its own, with nothing to show before a wait.
Keyboard KeyboardOf(std::unique_ptr<ByteSource> source) {
    return Keyboard(std::move(source), NoBreak, [] {});
}

// A terminal as a script of reads: each entry is a byte or one of ByteSource's codes. It
// records the timeout of every read, and ends the input when the script runs out.
class ScriptedTerminal : public ByteSource {
public:
    ScriptedTerminal(std::vector<int> script, std::vector<int>& timeouts)
        : Script(script.begin(), script.end()), Timeouts(timeouts) {}
    int Read(int timeoutMs) override {
        Timeouts.push_back(timeoutMs);
        if (Script.empty()) return EndOfInput;
        const int next = Script.front();
        Script.pop_front();
        return next;
    }
    bool Timed() const override { return true; }

private:
    std::deque<int> Script;
    std::vector<int>& Timeouts;
};

std::vector<uint16_t> AllKeys(Keyboard& keyboard) {
    std::vector<uint16_t> keys;
    uint16_t key = 0;
    while (keyboard.NextKey(key)) keys.push_back(key);
    return keys;
}

// A fresh machine and no ESCDELAY, so that a lone Esc waits the default delay unless a
// test sets one.
class TimedKeyboard : public testing::Test {
protected:
    void SetUp() override {
        FreshMachine();
        ::unsetenv("ESCDELAY");
    }
    void TearDown() override { ::unsetenv("ESCDELAY"); }
    Keyboard Make(std::vector<int> script) {
        return KeyboardOf(std::make_unique<ScriptedTerminal>(std::move(script), Timeouts));
    }
    std::vector<int> Timeouts;
};

constexpr int Timeout = ByteSource::Timeout;
constexpr int Interrupted = ByteSource::Interrupted;

TEST_F(TimedKeyboard, LoneEscWaitsTheEscDelayThenIsEsc) {
    struct Case {
        std::vector<int> Script;
        std::vector<uint16_t> Keys;
        std::vector<int> Timeouts;  // only a read after a held ESC is timed
    };
    const Case cases[] = {
        {{'a', 27, Timeout, 'b'}, {0x1E61, 0x011B, 0x3062}, {-1, -1, 25, -1, -1}},
        // Two ESCs held are Alt-Esc once the delay passes.
        {{27, 27, Timeout}, {0x0100}, {-1, 25, 25, -1}},
    };
    for (const Case& c : cases) {
        Timeouts.clear();
        Keyboard keyboard = Make(c.Script);
        EXPECT_EQ(AllKeys(keyboard), c.Keys);
        EXPECT_EQ(Timeouts, c.Timeouts);
    }
}

TEST_F(TimedKeyboard, EscDelayComesFromTheEnvironment) {
    ::setenv("ESCDELAY", "120", 1);
    Keyboard keyboard = Make({27, Timeout});
    EXPECT_EQ(keyboard.ReadKey(), 0x011B);
    EXPECT_EQ(Timeouts, (std::vector<int>{-1, 120}));
}

TEST_F(TimedKeyboard, SequenceSplitAcrossReadsDecodesTheSame) {
    Keyboard keyboard = Make({27, '[', '1', ';', Interrupted, '5', 'D', 27, 'O', 'c'});
    EXPECT_EQ(AllKeys(keyboard), (std::vector<uint16_t>{0x73E0, 0x74E0}));
}

TEST_F(TimedKeyboard, EscAtTheEndOfInputIsEscAndThenEscForEver) {
    Keyboard keyboard = Make({'x', 27});
    EXPECT_EQ(keyboard.ReadKey(), 0x2D78);
    EXPECT_FALSE(keyboard.AtEnd());
    EXPECT_EQ(keyboard.ReadKey(), 0x011B);  // the ESC held when the input ended
    EXPECT_TRUE(keyboard.AtEnd());
    uint16_t key = 0;
    EXPECT_FALSE(keyboard.NextKey(key));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keyboard.ReadKey(), EscKeyWord);
}

TEST(ScriptKeyboard, EscWithoutSequenceIsEscAndTheNextByteItsOwnKey) {
    FreshMachine();
    Keyboard keyboard = KeyboardOf(std::make_unique<MemoryByteSource>("\x1bq\x1b[A\n\x1b"));
    EXPECT_EQ(AllKeys(keyboard), (std::vector<uint16_t>{0x011B, 0x1071, 0x48E0, 0x1C0D, 0x011B}));
}

TEST(ScriptKeyboard, MachineWithoutInputHasEndedBeforeItBegan) {
    InstallMachine(MachineConfig{});
    Keyboard& keyboard = TheMachine().Keys;
    EXPECT_EQ(keyboard.ReadKey(), EscKeyWord);
    EXPECT_TRUE(keyboard.AtEnd());
    EXPECT_EQ(keyboard.ReadChar(), 27);
}

TEST(ScriptKeyboard, ReadCharGivesZeroThenTheScanCode) {
    FreshMachine();
    // Up (0xE0 prefix), F1 (0 prefix), a letter, then the end of the input.
    Keyboard keyboard = KeyboardOf(std::make_unique<MemoryByteSource>("\x1b[A\x1bOPa"));
    const std::vector<int> expected = {0, 0x48, 0, 0x3B, 'a', 27, 27};
    for (int want : expected) EXPECT_EQ(keyboard.ReadChar(), want);
}

TEST(ScriptKeyboard, MachineKeysReadTheScriptedBytes) {
    FreshMachine({.Keys = "\x1b[B"});
    EXPECT_EQ(TheMachine().Keys.ReadKey(), 0x50E0);
    EXPECT_EQ(TheMachine().Keys.ReadKey(), EscKeyWord);
}

}  // namespace
