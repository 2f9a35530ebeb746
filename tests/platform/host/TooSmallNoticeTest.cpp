#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/TooSmallNotice.h"

namespace {

using Lines = std::vector<std::string>;

struct NoticeCase {
    int Columns;
    int Rows;
    Lines Expected;
};

TEST(TooSmallNotice, FitsTheTerminalWithBothSizes) {
    const NoticeCase cases[] = {
        {60, 20, {"Kelvo needs a terminal of 80 x 25; this one is 60 x 20."}},
        // Wrapped at blanks while the rows allow it.
        {30, 5, {"Kelvo needs a terminal of 80 x", "25; this one is 30 x 5."}},
        // One row: the shorter forms, as long as one of them fits.
        {40, 1, {"Needs 80 x 25; is 40 x 1."}},
        {20, 1, {"Needs 80x25, is 20x1"}},
        {12, 1, {"80x25/12x1"}},
        {12, 2, {"Needs 80x25,", "is 12x2"}},
        // Too few cells for any form: as much of the shortest as fits.
        {4, 2, {"80x2", "5/4x"}},
        {0, 0, {}},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Columns << " x " << c.Rows);
        const Lines lines = TooSmallNotice(80, 25, c.Columns, c.Rows);
        EXPECT_EQ(lines, c.Expected);
        EXPECT_LE(lines.size(), static_cast<std::size_t>(c.Rows));
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(c.Columns)) << line;
        }
    }
}

// Every terminal with the cells for it shows both sizes.
TEST(TooSmallNotice, EverySizeKeepsBothFigures) {
    for (int rows = 1; rows < 25; ++rows) {
        for (int columns = 11; columns < 80; ++columns) {
            std::string joined;
            for (const std::string& line : TooSmallNotice(80, 25, columns, rows)) joined += line;
            const std::string have = std::to_string(columns) + "x" + std::to_string(rows);
            std::string packed;
            for (const char c : joined) {
                if (c != ' ') packed.push_back(c);
            }
            EXPECT_NE(packed.find("80x25"), std::string::npos) << columns << " x " << rows;
            EXPECT_NE(packed.find(have), std::string::npos) << columns << " x " << rows;
        }
    }
}

}  // namespace
