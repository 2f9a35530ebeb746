#include "platform/machine/Machine.h"

#include <utility>

namespace {

std::unique_ptr<Machine>& Current() {
    static std::unique_ptr<Machine> machine;
    return machine;
}

// Bits 4-5 of the equipment word: 11 for 80 x 25 monochrome, 10 for 80 x 25 colour.
constexpr uint16_t EquipmentColour = 0x0020;
constexpr uint16_t EquipmentMonochrome = 0x0030;

}  // namespace

Machine::Machine(MachineConfig config)
    : EquipmentWord(config.Monochrome ? EquipmentMonochrome : EquipmentColour),
      Params(std::move(config.Params)),
      Memory(config.HeapSizeBytes),
      Keys(std::move(config.Input)),
      Dos(std::move(config.HostRoot), std::move(config.HostCurrentDir)),
      Con(*this),
      IsMonochrome(config.Monochrome),
      Screen(std::move(config.Screen)),
      Time(std::move(config.Time)) {
    Cursor.Shape = IsMonochrome ? 0x0B0C : 0x0607;
}

Machine::~Machine() = default;

void Machine::Present() {
    if (Screen) Screen->Present(Video, Cursor);
}

void Machine::Bell() {
    if (Screen) Screen->Bell();
}

void Machine::DelayMs(uint32_t delayMs) {
    if (Time) Time->DelayMs(delayMs);
}

Machine& TheMachine() {
    auto& machine = Current();
    if (!machine) machine = std::make_unique<Machine>(MachineConfig{});
    return *machine;
}

Machine& ResetMachine(MachineConfig config) {
    auto& machine = Current();
    machine.reset();
    machine = std::make_unique<Machine>(std::move(config));
    return *machine;
}
