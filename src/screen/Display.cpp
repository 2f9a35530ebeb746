#include "screen/Display.h"

#include "common/Blank.h"
#include "common/EquipmentWord.h"
#include "common/Globals.h"
#include "platform/services/Bios.h"

namespace {

constexpr uint16_t CrtStatusPort = 0x3DA;
constexpr uint8_t RetraceBit = 0x01;  // set while the adapter is not drawing

// The cells the rectangle operations may touch: the visible screen only. The callers pass
// rectangles that lie on the screen; anything reaching past it is clipped, so nothing lands
// in the unseen part of video memory or beyond.
bool OnScreen(int column, int row) {
    return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}

}  // namespace

void SetupDisplay() {
    if ((BiosEquipmentWord() & EquipmentVideoMask) == EquipmentMonochrome) {
        VideoSegment = MonochromeSegment;
        ListColor = 7;
        EditColor = 7;
    } else {
        VideoSegment = ColourSegment;
        ListColor = 31;  // bright white on blue
        EditColor = 71;  // light grey on red
    }
    SavedCursorShape = GetCursorShape();
    Status = 0;
}

// INT 10h function 3 answers CH (start line) and CL (end line) alongside the position.
uint16_t GetCursorShape() { return BiosReadCursor().Shape; }

void SetCursorShape(uint8_t startLine, uint8_t endLine) { BiosSetCursorShape(startLine, endLine); }

void RestoreCursorShape() {
    SetCursorShape(static_cast<uint8_t>(SavedCursorShape >> 8),
                   static_cast<uint8_t>(SavedCursorShape & 0xFF));
}

// The CGA snow guard: wait out a retrace already under way, then catch the start of the
// next one with interrupts off so that the write that follows falls inside it. Interrupts
// stay off; the writer that asked for the wait turns them on when its text is done.
void RetraceWait() {
    while ((PortIn(CrtStatusPort) & RetraceBit) != 0) {
    }
    DisableInterrupts();
    while ((PortIn(CrtStatusPort) & RetraceBit) == 0) {
    }
}

uint16_t CellOffset(uint8_t column, uint8_t row) {
    return static_cast<uint16_t>(VideoMemory::OffsetOf(column, row));
}

void PutCell(uint16_t offset, uint8_t character, uint8_t attr, bool waitRetrace) {
    // A cell past the visible screen is never written: no caller means to reach it.
    if (offset > VisibleBytes - 2) return;
    if (waitRetrace) RetraceWait();
    Video().PokeCell(offset, static_cast<uint16_t>(character | attr << 8));
}

void SaveAndClearRect(uint16_t* buffer, uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                      uint8_t attr) {
    VideoMemory& video = Video();
    const auto blank = static_cast<uint16_t>(Blank | attr << 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = column + x;
            const int r = row + y;
            if (!OnScreen(c, r)) continue;
            const uint32_t offset = VideoMemory::OffsetOf(c, r);
            buffer[y * width + x] = video.PeekCell(offset);
            video.PokeCell(offset, blank);
        }
    }
}

void SaveRect(uint16_t* buffer, uint8_t column, uint8_t row, uint8_t width, uint8_t height) {
    const VideoMemory& video = Video();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = column + x;
            const int r = row + y;
            if (OnScreen(c, r)) buffer[y * width + x] = video.PeekCell(VideoMemory::OffsetOf(c, r));
        }
    }
}

void RestoreRect(const uint16_t* buffer, uint8_t column, uint8_t row, uint8_t width, uint8_t height) {
    VideoMemory& video = Video();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = column + x;
            const int r = row + y;
            if (OnScreen(c, r)) video.PokeCell(VideoMemory::OffsetOf(c, r), buffer[y * width + x]);
        }
    }
}

// The run follows video memory, so a run past column 80 goes on at column 1 of the next
// row; it stops at the last visible cell.
void PaintAttrRun(uint8_t column, uint8_t row, uint8_t count, uint8_t attr) {
    if (!OnScreen(column, row)) return;
    VideoMemory& video = Video();
    uint32_t offset = VideoMemory::OffsetOf(column, row) + 1;
    for (int i = 0; i < count && offset < VisibleBytes; ++i, offset += 2) {
        video.Poke(offset, attr);
    }
}
