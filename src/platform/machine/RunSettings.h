#pragma once
// What the host was told for this run beyond the program's parameters: the text form of
// the run's two files, the reflow's modes, figures given in place of the settings dialog, the answer to the
// replace question given ahead, and where an alert's message goes besides the screen.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "common/JoinFill.h"

// How the run's two files end their lines.
enum class TextForm : uint8_t {
    Dos,    // CR LF: each CR ends a paragraph and an LF is dropped, as the program knows it
    Unix,   // LF alone: read as CR LF, and each CR LF written as LF
    Found,  // Unix when the input's first 65,535 bytes hold no CR, otherwise Dos
};

struct RunSettings {
    TextForm Form = TextForm::Dos;
    std::optional<int16_t> LineLength;
    std::optional<uint16_t> IndentSize;
    bool ReplaceWithoutAsking = false;  // Y is the answer to the replace question
    bool FilterRun = false;             // standard input and output carry the text
    bool Join = false;                  // refill: hard-wrapped lines joined into paragraphs
    bool Utf8 = false;                  // UTF-8 text, every length counted in display columns
    JoinFill Fill = JoinFill::Even;     // how join mode fills the lines
    bool Preview = false;               // the reflowed text shown while the figures are chosen
    std::function<void(std::string_view)> AlertEcho;  // empty: alerts are only shown
};
