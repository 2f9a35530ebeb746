#pragma once
// What the dialog tests share: the colours a PC attribute byte shows in on a 256-colour
// xterm, and a wait for several things on the screen at once.

#include <utime.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Harness.h"
#include "LocalTime.h"

namespace dialogs_e2e {

// The CGA orders its colour bits blue, green, red from bit 0; ANSI red, green, blue. The
// intensity bit picks the bright half of the 16 colours in both.
inline int AnsiColour(int pcColour) {
    static constexpr int Swapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Swapped[pcColour & 7] | (pcColour & 8);
}

// count cells from column on row, all shown in the colours of the PC attribute byte attr.
inline ::testing::AssertionResult InAttr(const KelvoTerminal& term, int row, int column, int count,
                                         int attr) {
    const int foreground = AnsiColour(attr & 0x0F);
    const int background = AnsiColour((attr >> 4) & 0x07);
    for (int at = column; at < column + count; ++at) {
        const CellInfo cell = term.Cell(row, at);
        if (cell.Foreground != foreground || cell.Background != background || cell.Bold || cell.Reverse) {
            return ::testing::AssertionFailure()
                   << "row " << row << ", column " << at << " ('" << cell.Utf8 << "') shows colours "
                   << cell.Foreground << " on " << cell.Background << (cell.Bold ? " bold" : "")
                   << ", not those of attribute " << attr << " (" << foreground << " on " << background
                   << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Several things the screen must show at once. The renderer sends a whole screen update
// in one go, but it may reach the terminal in pieces: a wait for one part of an update
// says nothing of the rest, so a state is waited for as a whole.
class ScreenState {
public:
    using Check = std::function<::testing::AssertionResult(const KelvoTerminal&)>;

    // A whole row, trailing blanks cut.
    ScreenState& Row(int row, std::string text) {
        Checks.push_back([row, text](const KelvoTerminal& term) {
            if (term.RowText(row) == text) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "row " << row << " is \"" << term.RowText(row) << "\", not \"" << text << "\"";
        });
        return *this;
    }
    ScreenState& At(int row, int column, std::string text) {
        int cells = 0;
        for (const char byte : text) cells += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
        Checks.push_back([row, column, cells, text](const KelvoTerminal& term) {
            const std::string shown = term.Text(row, column, cells);
            if (shown == text) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "row " << row << " from column " << column << " shows \""
                                                 << shown << "\", not \"" << text << "\"";
        });
        return *this;
    }
    ScreenState& Attr(int row, int column, int count, int attr) {
        Checks.push_back([=](const KelvoTerminal& term) { return InAttr(term, row, column, count, attr); });
        return *this;
    }
    ScreenState& Cursor(int row, int column) {
        Checks.push_back([row, column](const KelvoTerminal& term) {
            const CursorInfo cursor = term.Cursor();
            if (cursor.Row == row && cursor.Column == column) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "the cursor is at row " << cursor.Row << ", column " << cursor.Column << ", not row "
                   << row << ", column " << column;
        });
        return *this;
    }
    ScreenState& CursorVisible(bool visible) {
        Checks.push_back([visible](const KelvoTerminal& term) {
            if (term.Cursor().Visible == visible) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "the cursor is " << (visible ? "hidden" : "visible");
        });
        return *this;
    }
    ScreenState& That(Check check) {
        Checks.push_back(std::move(check));
        return *this;
    }

    ::testing::AssertionResult Holds(const KelvoTerminal& term) const {
        for (const Check& check : Checks) {
            if (auto result = check(term); !result) return result;
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<Check> Checks;
};

inline ::testing::AssertionResult WaitForState(KelvoTerminal& term, const ScreenState& state) {
    auto result = term.WaitFor([&] { return bool(state.Holds(term)); });
    if (!result) result << "\nthe check that failed last: " << state.Holds(term).message();
    return result;
}

// The banner is up and the input prompt's field waits at column 4 of row 7.
inline ::testing::AssertionResult AtInputPrompt(KelvoTerminal& term) {
    return WaitForState(term, ScreenState()
                                  .Row(5, "Please enter Input file")
                                  .Row(6, "Press Enter to choose from list; to quit, press Esc.")
                                  .Row(7, "  >")
                                  .Cursor(7, 4));
}

// Text padded with blanks to width cells (plain ASCII only).
inline std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

}  // namespace dialogs_e2e
