#include "platform/machine/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/EquipmentWord.h"

namespace {

// The machine the host installed; none until it does. Made and dropped only by
// InstallMachine and RemoveMachine, never on first use.
std::unique_ptr<Machine> Installed;

std::unique_ptr<Machine>& Current() { return Installed; }

// The cursor's scan lines as the adapter starts: lines 11-12 of the monochrome adapter's
// 14-line cell, lines 6-7 of the colour adapter's 8-line cell.
constexpr uint16_t MonochromeCursorShape = 0x0B0C;
constexpr uint16_t ColourCursorShape = 0x0607;

template <typename Seam, typename NullSeam>
std::unique_ptr<Seam> OrNull(std::unique_ptr<Seam> given) {
    if (given) return given;
    return std::make_unique<NullSeam>();
}

}  // namespace

Machine::Machine(MachineConfig config)
    : Screen(OrNull<Renderer, NullRenderer>(std::move(config.Screen))),
      Time(OrNull<Clock, FixedClock>(std::move(config.Time))),
      Break(config.Break),
      EquipmentWord(config.Monochrome ? EquipmentMonochrome : EquipmentColour),
      Params(std::move(config.Params)),
      Options(config.Options),
      Settings(std::move(config.Settings)),
      Memory(config.HeapSizeBytes),
      Keys(OrNull<ByteSource, EndedByteSource>(std::move(config.Input)), Break, [this] { BeforeWait(); }),
      Dos(std::move(config.HostRoot), std::move(config.HostCurrentDir), Break),
      Con(Video, Cursor, Keys, *Screen) {
    Cursor.Shape = config.Monochrome ? MonochromeCursorShape : ColourCursorShape;
    Keys.OnInputEnded([this] { KeysRanOut(); });
    // The command line comes in host paths: each one names the file the host would open.
    for (std::string& param : Params) param = Dos.CommandLineName(param);
}

Machine::~Machine() = default;

void Machine::Present() { Screen->Present(Video, Cursor); }

void Machine::BeforeWait() {
    AlertFileName.clear();
    Present();
}

void Machine::Bell() { Screen->Bell(); }

void Machine::KeysRanOut() {
    // Running out is no failure once the output is whole, or once the user quit; nor in a
    // filter run, which reads no keys: an alert's wait there asks no one, and the failure's
    // own line has said what stopped it.
    if (Dos.OutputCompleted() || Keys.EscTaken() || Settings.FilterRun) return;
    StoppedScreen = std::make_unique<VideoMemory>(Video);
    StoppedCursor = Cursor;
}

void Machine::DelayMs(uint32_t delayMs) {
    BeforeWait();
    Time->DelayMs(delayMs);
}

Machine& TheMachine() {
    auto& machine = Current();
    if (!machine) {
        std::fputs("kelvo: the program reached the machine before the host installed one\n", stderr);
        std::abort();
    }
    return *machine;
}

bool MachineInstalled() { return Current() != nullptr; }

Machine& InstallMachine(MachineConfig config) {
    auto& machine = Current();
    // The old machine's files go before the new machine opens any.
    machine.reset();
    machine = std::make_unique<Machine>(std::move(config));
    return *machine;
}

void RemoveMachine() { Current().reset(); }
