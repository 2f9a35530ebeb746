#pragma once
// BIOS services, ports and the speaker of the stand-in machine, with the function numbers
// and register layouts of the PC BIOS.

#include <cstdint>

#include "platform/services/VideoTypes.h"

// The equipment word at 0040:0010; bits 4-5 are the initial video mode (11: monochrome).
uint16_t BiosEquipmentWord();

struct BiosCursor {
    uint8_t Row;     // DH, 0-based
    uint8_t Column;  // DL, 0-based
    uint16_t Shape;  // CH * 256 + CL
};
// INT 10h function 1: CH start scan line, CL end scan line; bit 5 of CH hides the cursor.
void BiosSetCursorShape(uint8_t startLine, uint8_t endLine);
// INT 10h function 2, page 0; row and column 0-based.
void BiosSetCursorPosition(uint8_t row, uint8_t column);
// INT 10h function 3, page 0.
BiosCursor BiosReadCursor();
// INT 10h function 9, page 0: character and attribute at the cursor, count times; the
// cursor does not move.
void BiosWriteCharAttr(uint8_t character, uint8_t attr, uint16_t count);
// INT 16h function 10h: AL character, AH scan code.
uint16_t BiosReadKey();

// Video memory at VideoSegment (both 0xB000 and 0xB800 reach the active adapter's memory).
VideoMemory& Video();

// Port input; 0x3DA, the colour adapter's status port, flips bit 0 at every read so that
// a retrace wait ends at once.
uint8_t PortIn(uint16_t port);
void DisableInterrupts();  // cli
void EnableInterrupts();   // sti

// The PC speaker and the clock.
void SpeakerOn(uint16_t frequencyHz);
void SpeakerOff();
void DelayMs(uint32_t delayMs);
