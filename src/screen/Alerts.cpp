#include "screen/Alerts.h"

#include <algorithm>

#include "common/Globals.h"
#include "common/PString.h"
#include "common/SixteenBits.h"
#include "platform/services/AlertEcho.h"
#include "platform/services/Bios.h"
#include "platform/services/HeapServices.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"
#include "screen/Frames.h"
#include "screen/Keys.h"

namespace {

constexpr uint8_t AlertAttr = 112;  // black on light grey
constexpr uint8_t AlertTop = 9;
constexpr uint8_t AlertHeight = 5;
// The box must hold "(Press any key)" inside its frame.
constexpr uint8_t AlertMinWidth = 17;

constexpr uint16_t BeepHz = 440;
constexpr uint32_t BeepMs = 100;

}  // namespace

void* CheckedAlloc(int32_t sizeBytes) {
    // The test is against the total of free memory, not the largest block, and a request
    // of exactly the total is refused. A size the heap cannot hand out in one block (below
    // zero or past 16 bits) is refused too rather than granted cut to its low 16 bits, and
    // so is a request that passes the test but finds no free block large enough.
    if (sizeBytes >= 0 && sizeBytes <= MaxWord && HeapMemAvail() > sizeBytes) {
        void* block = HeapGet(static_cast<uint16_t>(sizeBytes));
        if (block != nullptr) {
            Status = 0;
            return block;
        }
    }
    Status = StatusOutOfMemory;
    return nullptr;
}

void ErrorBox(std::string_view message) {
    const MessageStr text(message);
    const uint8_t length = text.Length();
    EchoAlert(text.View());
    Beep();

    const auto column = static_cast<uint8_t>((77 - length) / 2);
    const auto width = static_cast<uint8_t>(std::max<int>(length + 6, AlertMinWidth));
    uint16_t saved[ScreenColumns * AlertHeight];
    SaveAndClearRect(saved, column, AlertTop, width, AlertHeight, AlertAttr);
    DrawFrame('D', 'D', column, AlertTop, width, AlertHeight, AlertAttr);

    const auto inner = static_cast<uint8_t>(column + 1);
    const auto innerWidth = static_cast<uint8_t>(width - 2);
    WriteCentred("Error!", inner, AlertTop + 1, innerWidth, AlertAttr, AlertAttr);
    WriteCentred("(Press any key)", inner, AlertTop + 3, innerWidth, AlertAttr, AlertAttr);
    WriteCentred(text.View(), inner, AlertTop + 2, innerWidth, AlertAttr, AlertAttr);

    GetKey();
    RestoreRect(saved, column, AlertTop, width, AlertHeight);
}

void Beep() {
    SpeakerOn(BeepHz);
    DelayMs(BeepMs);
    SpeakerOff();
}

void WaitForEnter() {
    // The pause begins a line of its own, wherever the cursor was left (in a field the user
    // quit with Esc), and is the last line on the screen: a line an earlier attempt wrote
    // below it (a refused name's message) would read as the run's last word.
    if (WhereX() != 1) WriteLn();
    Write("Press Enter to go on.");
    ClearToScreenEnd();
    // Console input is line-buffered: whatever was typed before Enter goes with it.
    ReadConsoleLine();
}

uint8_t LastPos(std::string_view s, char c) {
    const std::size_t length = std::min<std::size_t>(s.size(), 255);
    for (std::size_t pos = length; pos >= 1; --pos) {
        if (s[pos - 1] == c) return static_cast<uint8_t>(pos);
    }
    return 0;
}
