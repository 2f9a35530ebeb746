#pragma once
// libvterm 0.1.4 gets REP (CSI n b, "repeat the last character") wrong when the repeat
// ends in the last column: the next character wraps a line early. Curses uses REP outside
// UTF-8 locales, so the harness expands it before libvterm sees the bytes. The state
// carries over between reads, since a sequence may be split across them.

#include <cstddef>
#include <string>
#include <string_view>

class RepExpander {
public:
    // The bytes with every REP replaced by its repeated character; valid until the next call.
    std::string_view Expand(const char* bytes, std::size_t length);

private:
    enum class FeedState { Ground, Escape, Csi, String, StringEscape };
    FeedState State = FeedState::Ground;
    std::string PendingSequence;
    std::string LastGraphic;  // the last character printed, as its UTF-8 bytes
    std::string Expanded;
};
