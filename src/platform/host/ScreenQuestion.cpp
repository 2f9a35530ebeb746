#include "platform/host/ScreenQuestion.h"

#include <algorithm>
#include <string_view>

namespace {

// An alert says this below its message.
constexpr std::string_view AlertFooter = "(Press any key)";
// How the program's questions ask for a key.
constexpr std::string_view KeyRequest = "Press ";
// A question runs over a few rows at the most.
constexpr int MostRows = 4;

// Code page 437's line-drawing characters, which frame windows and alerts.
bool IsFrame(uint8_t c) { return c >= 0xB3 && c <= 0xDA; }

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasWords(std::string_view text) {
    int letters = 0;
    for (const char c : text) letters += IsLetter(static_cast<uint8_t>(c)) ? 1 : 0;
    return letters >= 2;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A stretch of a row between frames (or the screen's edges): columns First..Last.
struct Stretch {
    int Row = 0;
    int First = 1;
    int Last = ScreenColumns;
    bool Framed = false;  // a window's text, which wraps at words; else console text
};

std::string TextOf(const VideoMemory& video, const Stretch& stretch) {
    std::string text;
    for (int column = stretch.First; column <= stretch.Last; ++column) {
        const uint8_t c = video.CharAt(column, stretch.Row);
        text.push_back(c == 0 ? ' ' : static_cast<char>(c));
    }
    return text;
}

// The row's first stretch between frames that holds words; Row 0 when none does.
Stretch WordsOf(const VideoMemory& video, int row) {
    Stretch stretch{row, 1, 0, false};
    for (int column = 1; column <= ScreenColumns + 1; ++column) {
        const bool edge = column > ScreenColumns || IsFrame(video.CharAt(column, row));
        if (!edge) continue;
        stretch.Last = column - 1;
        stretch.Framed = stretch.First > 1 || column <= ScreenColumns;
        if (stretch.Last >= stretch.First && HasWords(TextOf(video, stretch))) return stretch;
        stretch.First = column + 1;
    }
    return Stretch{};
}

// Console text wraps at the screen's edge, in the middle of a word: a row that reaches the
// last column goes on in the next one.
bool RunsOn(const VideoMemory& video, const Stretch& stretch) {
    const uint8_t last = video.CharAt(ScreenColumns, stretch.Row);
    return !stretch.Framed && last != ' ' && last != 0;
}

// Whether the question goes on from one row to the next, in the same stretch: a window's
// rows with words next to each other, or console rows that run on.
bool GoesOn(const VideoMemory& video, const Stretch& from, const Stretch& to) {
    return from.Framed ? HasWords(TextOf(video, to)) : RunsOn(video, from);
}

// The rows of the question the stretch is part of, joined: a window's with a blank between
// them, as its words wrapped; console rows as they are, since console text wraps anywhere.
std::string Question(const VideoMemory& video, const Stretch& found) {
    Stretch top = found;
    for (int rows = 1; rows < MostRows && top.Row > 1; ++rows) {
        const Stretch above{top.Row - 1, top.First, top.Last, top.Framed};
        if (!GoesOn(video, above, top)) break;
        top = above;
    }
    int bottom = found.Row;
    for (int rows = 1; rows < MostRows && bottom < ScreenRows; ++rows) {
        const Stretch row{bottom, found.First, found.Last, found.Framed};
        if (!GoesOn(video, row, Stretch{bottom + 1, found.First, found.Last, found.Framed})) break;
        ++bottom;
    }
    std::string text;
    for (Stretch row = top; row.Row <= bottom; ++row.Row) {
        if (!row.Framed) {
            text += TextOf(video, row);
        } else {
            text += (text.empty() ? "" : " ") + Trimmed(TextOf(video, row));
        }
    }
    return Trimmed(text);
}

}  // namespace

std::string QuestionOnScreen(const VideoMemory& video, const CursorState& cursor) {
    for (int row = 2; row <= ScreenRows; ++row) {
        const Stretch footer = WordsOf(video, row);
        if (footer.Row != 0 && Trimmed(TextOf(video, footer)) == AlertFooter) {
            const Stretch message = WordsOf(video, row - 1);
            return message.Row != 0 ? Trimmed(TextOf(video, message)) : std::string();
        }
    }
    // A prompt shows the cursor where the answer goes, below or beside the question; in
    // console text a note may stand between them (where a link leads), so a row of console
    // text close above that asks for a key is the question.
    if (!cursor.Hidden()) {
        // The BIOS counts the cursor's row from 0, the screen's rows here from 1.
        const int cursorRow = cursor.Row + 1;
        const Stretch atCursor = WordsOf(video, cursorRow);
        for (int row = cursorRow - 1; row >= std::max(cursorRow - 1 - MostRows, 1) && !atCursor.Framed;
             --row) {
            const Stretch found = WordsOf(video, row);
            if (found.Row != 0 && !found.Framed &&
                TextOf(video, found).find(KeyRequest) != std::string::npos) {
                return Question(video, found);
            }
        }
        for (int row = cursorRow; row >= 1; --row) {
            const Stretch found = WordsOf(video, row);
            if (found.Row != 0) return Question(video, found);
        }
    }
    // A window that waits for a key hides it: its question is the lowest that asks for a
    // key, or else its lowest words (the file list's footer).
    Stretch lowest;
    for (int row = ScreenRows; row >= 1; --row) {
        const Stretch found = WordsOf(video, row);
        if (found.Row == 0) continue;
        if (TextOf(video, found).find(KeyRequest) != std::string::npos) return Question(video, found);
        if (lowest.Row == 0) lowest = found;
    }
    return lowest.Row != 0 ? Question(video, lowest) : std::string();
}
