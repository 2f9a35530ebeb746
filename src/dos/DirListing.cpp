#include "dos/DirListing.h"

#include <array>
#include <string_view>

#include "common/Decimal.h"
#include "dos/DirScan.h"
#include "platform/services/Dos.h"
#include "screen/ConsoleText.h"

namespace {

constexpr std::string_view Blanks =
    "                                                                               ";
static_assert(Blanks.size() == 79);

constexpr int DateTimeChars = 15;

constexpr void PutTwoDigits(std::array<char, DateTimeChars>& text, int at, unsigned value) {
    text[at] = static_cast<char>('0' + value / 10 % 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
}

// The packed DOS date and time: date in the high word (bits 15-9 year - 1980, 8-5 month,
// 4-0 day), time in the low word (bits 15-11 hours, 10-5 minutes); seconds are not shown.
constexpr std::array<char, DateTimeChars> FormatDateTime(int32_t time) {
    const auto packed = static_cast<uint32_t>(time);
    std::array<char, DateTimeChars> text{};
    PutTwoDigits(text, 0, (packed >> 21) & 0x0F);
    text[2] = '/';
    PutTwoDigits(text, 3, (packed >> 16) & 0x1F);
    text[5] = '/';
    PutTwoDigits(text, 6, (1980 + ((packed >> 25) & 0x7F)) % 100);
    text[8] = ' ';
    text[9] = ' ';
    PutTwoDigits(text, 10, (packed >> 11) & 0x1F);
    text[12] = ':';
    PutTwoDigits(text, 13, (packed >> 5) & 0x3F);
    return text;
}

// Size right-aligned in seven columns; a longer number takes the room it needs.
void WriteSize(int32_t size) {
    const DecimalText digits = Decimal(size);
    if (digits.Count < 7) Write(Blanks.substr(0, 7u - digits.Count));
    Write(digits.View());
}

}  // namespace

PString<15> DateTimeText(int32_t time) {
    const auto text = FormatDateTime(time);
    return PString<15>(std::string_view(text.data(), text.size()));
}

char AttrLetter(uint8_t attr) {
    if ((attr & DosAttr::Directory) != 0) return '\\';
    if ((attr & DosAttr::System) != 0) return 's';
    if ((attr & DosAttr::Hidden) != 0) return 'h';
    if ((attr & DosAttr::ReadOnly) != 0) return 'r';
    return ' ';
}

void ListDirectory(uint16_t first, uint8_t maxRows, uint8_t level) {
    ClearConsole();
    int number = first == 0 ? 1 : first;  // the list counts its entries from 1
    int rows = 0;
    while (number <= DirCount && rows < maxRows) {
        const DirEntry& entry = DirList[static_cast<std::size_t>(number)];
        if (level >= 1) Write(entry.Name.View());
        if (level >= 2) {
            Write(Blanks.substr(0, 14 - entry.Name.Length()));
            Write("  ");
            Write(DateTimeText(entry.Time).View());
        }
        if (level >= 3) {
            if ((entry.Attr & DosAttr::Directory) != 0) {
                Write("   <DIR>");
            } else {
                Write(" ");
                WriteSize(entry.Size);
            }
        }
        if (level >= 4) {
            const char letter = AttrLetter(entry.Attr);
            Write("(");
            Write(std::string_view(&letter, 1));
            Write(")");
        }
        // The row that fills the page gets no line end, so the window does not scroll.
        if (rows < maxRows - 1) WriteLn();
        ++number;
        ++rows;
    }
    if (DirCount == 0) {
        const bool noPath = SearchError == static_cast<uint16_t>(DosError::PathNotFound);
        WriteLn(noPath ? "*** Path not found ***" : "*** File not found ***");
    }
}
