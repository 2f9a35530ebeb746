#pragma once
// What the dialog tests share: a scratch folder whose full DOS path holds no alias, the
// colours a PC attribute byte shows in on a 256-colour xterm, and a wait for several things
// on the screen at once.

#include <utime.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Harness.h"

namespace dialogs_e2e {

inline constexpr std::string_view FinalPause = "Press Enter to go on.";

// A scratch folder named so that every component of its host path is already a valid 8.3
// name (/tmp/kvAb12Cd is C:\TMP\KVAB12CD). The program hands full DOS paths around (the
// picker's result, the default output name); an alias in one of them is numbered over its
// folder's entries, and /tmp fills and empties while other tests run, so an aliased path
// formed a moment earlier could come to name another test's folder.
class DosScratchDir {
public:
    DosScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        Root = pattern;
        Dos = "C:";
        for (const auto& part : std::filesystem::path(Root).relative_path()) {
            const std::string name = part.string();
            if (name.empty() || name.size() > 8 || name.find('.') != std::string::npos) {
                ADD_FAILURE() << "the scratch folder " << Root << " would be aliased in DOS";
            }
            Dos += '\\';
            for (const char c : name) Dos += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    ~DosScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    DosScratchDir(const DosScratchDir&) = delete;
    DosScratchDir& operator=(const DosScratchDir&) = delete;

    const std::string& Path() const { return Root; }
    // The folder as the program names it: C:\TMP\KVAB12CD, no backslash at the end.
    const std::string& DosPath() const { return Dos; }

    // name is relative to the folder, with "/" between folders.
    void Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path path = std::filesystem::path(Root) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) ADD_FAILURE() << "could not write " << path;
    }
    void MakeDir(const std::string& name) const {
        std::filesystem::create_directories(std::filesystem::path(Root) / name);
    }
    // Sets the modification time of a file or folder to a local time.
    void Touch(const std::string& name, const std::tm& local) const {
        std::tm copy = local;
        copy.tm_isdst = -1;
        const utimbuf times{std::mktime(&copy), std::mktime(&copy)};
        const std::string path = (std::filesystem::path(Root) / name).string();
        if (::utime(path.c_str(), &times) != 0) {
            ADD_FAILURE() << "utime " << path << ": " << std::strerror(errno);
        }
    }
    std::optional<std::string> Read(const std::string& name) const {
        std::ifstream in(std::filesystem::path(Root) / name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(std::filesystem::path(Root) / name);
    }

private:
    std::string Root;
    std::string Dos;
};

inline std::tm LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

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
            return ::testing::AssertionFailure() << "row " << row << " is \"" << term.RowText(row)
                                                 << "\", not \"" << text << "\"";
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
            return ::testing::AssertionFailure() << "the cursor is at row " << cursor.Row << ", column "
                                                 << cursor.Column << ", not row " << row << ", column "
                                                 << column;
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

// Ends a run at its final pause: Enter, and the program exits with status 0.
inline ::testing::AssertionResult EndsAtPause(KelvoTerminal& term) {
    if (auto shown = term.WaitForScreenText(FinalPause); !shown) return shown;
    term.Send(Key::Enter);
    const auto status = term.WaitForExit();
    if (!status || !status->Exited || status->Code != 0) {
        return ::testing::AssertionFailure() << "no exit with status 0 after Enter:\n" << term.ScreenText();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace dialogs_e2e
