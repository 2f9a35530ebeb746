#include "platform/host/ScreenQuestion.h"

#include <string_view>

namespace {

// An alert says this below its message.
constexpr std::string_view AlertFooter = "(Press any key)";
// How the program's questions ask for a key.
constexpr std::string_view KeyRequest = "Press ";
// The cursor's start scan line with this bit set hides it, as the BIOS takes it.
constexpr int CursorHiddenBit = 0x20;

// Code page 437's line-drawing characters, which frame windows and alerts.
bool IsFrame(uint8_t c) { return c >= 0xB3 && c <= 0xDA; }

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasWords(std::string_view text) {
    int letters = 0;
    for (const char c : text) letters += IsLetter(static_cast<uint8_t>(c)) ? 1 : 0;
    return letters >= 2;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The row's first stretch between frames that holds words, without the blanks around it.
std::string RowWords(const VideoMemory& video, int row) {
    std::string part;
    for (int column = 1; column <= ScreenColumns; ++column) {
        const uint8_t c = video.CharAt(column, row);
        if (!IsFrame(c)) {
            part.push_back(c == 0 ? ' ' : static_cast<char>(c));
            continue;
        }
        if (HasWords(part)) return Trimmed(part);
        part.clear();
    }
    return HasWords(part) ? Trimmed(part) : std::string();
}

}  // namespace

std::string QuestionOnScreen(const VideoMemory& video, const CursorState& cursor) {
    for (int row = 2; row <= ScreenRows; ++row) {
        if (RowWords(video, row) == AlertFooter) return RowWords(video, row - 1);
    }
    // A prompt shows the cursor where the answer goes, below or beside the question.
    const bool hidden = ((cursor.Shape >> 8) & CursorHiddenBit) != 0;
    if (!hidden) {
        for (int row = cursor.Row + 1; row >= 1; --row) {
            std::string words = RowWords(video, row);
            if (HasWords(words)) return words;
        }
    }
    // A window that waits for a key hides it: its question is the lowest that asks for a
    // key, or else its lowest words (the file list's footer).
    std::string lowest;
    for (int row = ScreenRows; row >= 1; --row) {
        std::string words = RowWords(video, row);
        if (words.find(KeyRequest) != std::string::npos) return words;
        if (lowest.empty() && HasWords(words)) lowest = std::move(words);
    }
    return lowest;
}
