#include "platform/host/ScreenDump.h"

#include "platform/host/Cp437.h"

namespace {

// Both a blank and the all-zero glyph show as nothing on the display.
bool ShowsBlank(uint8_t code) { return code == ' ' || code == 0; }

}  // namespace

std::string ScreenDumpText(const VideoMemory& video) {
    std::string text;
    text.reserve(ScreenRows * (ScreenColumns * 3 + 1));
    std::size_t keptLength = 0;  // the text up to the last row that is not empty
    for (int row = 1; row <= ScreenRows; ++row) {
        int lastColumn = ScreenColumns;
        while (lastColumn >= 1 && ShowsBlank(video.CharAt(lastColumn, row))) --lastColumn;
        for (int column = 1; column <= lastColumn; ++column) {
            char bytes[4];
            const std::size_t count = EncodeUtf8(Cp437ToUnicode(video.CharAt(column, row)), bytes);
            text.append(bytes, count);
        }
        text.push_back('\n');
        if (lastColumn >= 1) keptLength = text.size();
    }
    text.resize(keptLength);
    return text;
}
