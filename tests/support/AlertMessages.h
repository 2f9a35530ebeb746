#pragma once
// The alerts a recorded run showed, read from its frames.

#include <string>
#include <vector>

#include "MachineRecord.h"

// The message of every alert as it came up: the alert waits for its key, and the machine
// shows the screen before every wait.
inline std::vector<std::string> AlertMessages(const MachineRecord& record) {
    std::vector<std::string> messages;
    bool showing = false;
    for (const MachineRecord::Frame& frame : record.Frames) {
        const bool shows = frame.Text(12).find("(Press any key)") != std::string::npos;
        if (shows && !showing) {
            // The alert's line sits between its double frame sides (186).
            const std::string row = frame.Text(11);
            const std::size_t first = row.find('\xBA');
            std::string inside = row.substr(first + 1, row.rfind('\xBA') - first - 1);
            inside.erase(0, inside.find_first_not_of(' '));
            inside.erase(inside.find_last_not_of(' ') + 1);
            messages.push_back(inside);
        }
        showing = shows;
    }
    return messages;
}
