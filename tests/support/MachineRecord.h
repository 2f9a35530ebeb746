#pragma once
// A renderer and a clock that keep what the machine did: every screen it showed with the
// cursor of that moment, the bells and the delays, in the order they came. The machine
// shows the screen before every wait for a key, so the frames are the screens a user saw
// at each key.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/machine/Seams.h"

using ScreenCells = std::array<uint8_t, VisibleBytes>;

struct MachineRecord {
    struct Frame {
        ScreenCells Cells;
        CursorState Cursor;

        uint8_t Char(int column, int row) const { return Cells[VideoMemory::OffsetOf(column, row)]; }
        uint8_t Attr(int column, int row) const { return Cells[VideoMemory::OffsetOf(column, row) + 1]; }
        // The characters of a row (1-based), columns from..to inclusive.
        std::string Text(int row, int from = 1, int to = ScreenColumns) const {
            std::string text;
            for (int column = from; column <= to; ++column)
                text.push_back(static_cast<char>(Char(column, row)));
            return text;
        }
    };

    // The first frame that shows text from (column, row), or null.
    const Frame* FirstShowing(const std::string& text, int column, int row) const {
        for (const Frame& frame : Frames) {
            if (frame.Text(row, column, column + static_cast<int>(text.size()) - 1) == text) return &frame;
        }
        return nullptr;
    }

    std::vector<Frame> Frames;
    // "present", "bell" and "delay <ms> tone <Hz>", the tone as it sounds during the delay.
    std::vector<std::string> Events;
};

class RecordingRenderer : public Renderer {
public:
    explicit RecordingRenderer(MachineRecord& record) : Log(record) {}
    void Present(const VideoMemory& video, const CursorState& cursor) override {
        MachineRecord::Frame frame{};
        std::memcpy(frame.Cells.data(), video.Data(), frame.Cells.size());
        frame.Cursor = cursor;
        Log.Frames.push_back(frame);
        Log.Events.emplace_back("present");
    }
    void Bell() override { Log.Events.emplace_back("bell"); }

private:
    MachineRecord& Log;
};

class RecordingClock : public Clock {
public:
    explicit RecordingClock(MachineRecord& record) : Log(record) {}
    void DelayMs(uint32_t delayMs) override {
        Log.Events.push_back("delay " + std::to_string(delayMs) + " tone " +
                             std::to_string(TheMachine().ToneHz));
    }

private:
    MachineRecord& Log;
};
