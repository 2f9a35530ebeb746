/*
 * Serves video, keyboard, port and speaker calls from the one machine object and keeps nothing of
 * its own between calls. Cell writes start at the cursor stored there, so the position must be set
 * before them.
 */
#include "platform/services/Bios.h"

#include <algorithm>

#include "platform/machine/Machine.h"
#include "platform/services/Dos.h"

uint16_t BiosEquipmentWord() { return TheMachine().EquipmentWord; }

void BiosSetCursorShape(uint8_t startLine, uint8_t endLine) {
    TheMachine().Cursor.Shape = static_cast<uint16_t>(startLine << 8 | endLine);
}

void BiosSetCursorPosition(uint8_t row, uint8_t column) {
    CursorState& cursor = TheMachine().Cursor;
    cursor.Row = row;
    cursor.Column = column;
}

BiosCursor BiosReadCursor() {
    const CursorState& cursor = TheMachine().Cursor;
    return {cursor.Row, cursor.Column, cursor.Shape};
}

void BiosWriteCharAttr(uint8_t character, uint8_t attr, uint16_t count) {
    Machine& machine = TheMachine();
    // A cell takes two bytes, so column 3 lies six bytes past the start of its row.
    uint32_t offset = static_cast<uint32_t>(machine.Cursor.Row) * ScreenColumns * 2 +
                      static_cast<uint32_t>(machine.Cursor.Column) * 2;
    // The BIOS writes the cells of the page in order and stops at the page's end.
    for (uint16_t i = 0; i < count && offset < VisibleBytes; ++i, offset += 2) {
        // The attribute goes in the high byte: 'A' (0x41) with attribute 0x07 is stored as 0x0741.
        machine.Video.PokeCell(offset, static_cast<uint16_t>(character | attr << 8));
    }
}

uint16_t BiosReadKey() { return TheMachine().Keys.ReadKey(); }

VideoMemory& Video() { return TheMachine().Video; }

uint8_t PortIn(uint16_t port) {
    Machine& machine = TheMachine();
    if (port == 0x3DA) {
        // The flip comes before the return, so two reads in a row differ and a loop waiting for
        // either level of bit 0 ends by its second read.
        machine.RetraceBit ^= 1;
        return machine.RetraceBit;
    }
    return 0xFF;  // no device answers
}

void DisableInterrupts() { TheMachine().InterruptsEnabled = false; }
void EnableInterrupts() { TheMachine().InterruptsEnabled = true; }

void SpeakerOn(uint16_t frequencyHz) {
    Machine& machine = TheMachine();
    machine.ToneHz = frequencyHz;
    machine.Bell();
}

void SpeakerOff() { TheMachine().ToneHz = 0; }

void DelayMs(uint32_t delayMs) { TheMachine().DelayMs(delayMs); }
