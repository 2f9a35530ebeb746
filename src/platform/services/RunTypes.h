#pragma once
// One run's options: what the host was told beyond the program's parameters, from
// KELVO_OPTIONS and the command line. The host makes the one value at start and hands it
// to the machine, which holds it for the run; every layer reads that same value (the
// program's through TheRunOptions, in CommandLine.h), and none keeps a copy of its fields.
// The settings window puts what it chose into the same value before the run reads its input.
// A services type header: it includes only common/, so machine/ and dosfs/ may read it too.

#include <cstdint>
#include <optional>

#include "common/JoinFill.h"

// How the run's two files end their lines.
enum class TextForm : uint8_t {
    Dos = 0,    // CR LF, as DOS keeps text: the bytes go through as they are
    Unix = 1,   // LF alone: read as CR LF, and each CR LF written as LF
    Found = 2,  // Unix when the input's first 65,535 bytes hold no CR, otherwise Dos
};

// Made with no option at all, the value is the machine as DOS knows it: DOS text, each
// byte one character, the settings dialog asked. The host's own reading of an empty
// command line starts from the form found from the input and UTF-8 text instead (see
// host/Options.h).
struct RunOptions {
    TextForm Form = TextForm::Dos;  // --unix, --dos
    // -w, -i: figures given in place of the settings dialog, each within the range the
    // host accepts for it (11..255 and 0..10); after the dialog, the figures it chose.
    std::optional<int16_t> LineLength;
    std::optional<uint16_t> IndentSize;
    bool ReplaceWithoutAsking = false;  // -y: Y is the answer to the replace question
    bool Join = false;                  // -j: join mode
    bool Utf8 = false;                  // UTF-8 text, every length counted in display columns
    JoinFill Fill = JoinFill::Even;     // --greedy, --unwrap: how join mode lays out its lines
    bool Preview = false;               // -p: the result shown while the figures are chosen
    bool KeysFromInput = false;         // --keys: standard input holds keys, also without INPUT
};
