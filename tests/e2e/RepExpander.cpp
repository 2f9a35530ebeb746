/*
 * Copies terminal output through a byte-by-byte state machine, putting copies of the last
 * character in place of each repeat sequence. Ordinary bytes go straight to the result, while an
 * escape sequence is held in PendingSequence until its final byte shows whether to expand it or
 * pass it on whole. A call that ends inside a sequence therefore returns without it, and a later
 * call delivers it.
 */
#include "RepExpander.h"

#include <cstdlib>

std::string_view RepExpander::Expand(const char* bytes, std::size_t length) {
    Expanded.clear();
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = bytes[i];
        const auto code = static_cast<unsigned char>(byte);
        switch (State) {
            case FeedState::Ground:
                if (code == 0x1B) {
                    State = FeedState::Escape;
                    PendingSequence.assign(1, byte);
                    continue;
                }
                if (code >= 0x20 && code != 0x7F) {
                    // Bytes 0x80 to 0xBF continue a UTF-8 character, so they add to LastGraphic
                    // instead of restarting it: E2 94 80 is kept as one three-byte character.
                    if (code < 0x80 || (code & 0xC0) == 0xC0) LastGraphic.clear();
                    LastGraphic.push_back(byte);
                }
                Expanded.push_back(byte);
                continue;
            case FeedState::Escape:
                PendingSequence.push_back(byte);
                if (byte == '[') {
                    State = FeedState::Csi;
                } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^') {
                    State = FeedState::String;
                } else if (code >= 0x30) {
                    // Bytes below 0x30 keep the sequence open: in ESC ( B, the B ends it.
                    State = FeedState::Ground;
                    Expanded += PendingSequence;
                }
                continue;
            case FeedState::Csi:
                PendingSequence.push_back(byte);
                if (code >= 0x40 && code <= 0x7E) {
                    State = FeedState::Ground;
                    // Cuts ESC [ and the final byte: ESC [ 12 b has five bytes, leaving "12".
                    const std::string_view params(PendingSequence.data() + 2, PendingSequence.size() - 3);
                    const bool plain = params.find_first_not_of("0123456789") == std::string_view::npos;
                    if (byte == 'b' && plain) {
                        const int count = params.empty() ? 1 : std::atoi(std::string(params).c_str());
                        for (int n = 0; n < count; ++n) Expanded += LastGraphic;
                    } else {
                        Expanded += PendingSequence;
                    }
                }
                continue;
            case FeedState::String:
            case FeedState::StringEscape:
                PendingSequence.push_back(byte);
                if (code == 0x07 || (State == FeedState::StringEscape && byte == '\\')) {
                    State = FeedState::Ground;
                    Expanded += PendingSequence;
                } else {
                    // An ESC here may start the closing ESC \, even with the backslash in the next
                    // read.
                    State = code == 0x1B ? FeedState::StringEscape : FeedState::String;
                }
                continue;
        }
    }
    return Expanded;
}
