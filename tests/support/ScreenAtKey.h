#pragma once
// A key source that keeps a copy of the screen at every key the program waits for and
// answers Enter: an alert can be read while it waits for its key, before the key
// removes it.

#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/machine/Seams.h"

class ScreenAtKey : public ByteSource {
public:
    explicit ScreenAtKey(std::vector<std::string>& shots) : Shots(shots) {}
    int Read(int) override {
        std::string screen;
        for (int row = 1; row <= ScreenRows; ++row) screen += ScreenText(row) + "\n";
        Shots.push_back(screen);
        return '\r';
    }
    bool Timed() const override { return false; }

private:
    std::vector<std::string>& Shots;
};
