#include "platform/host/TerminalRenderer.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <string>

#include "platform/host/Cp437.h"
#include "platform/host/ShownRows.h"
#include "platform/host/Signals.h"
#include "platform/host/TerminalStyle.h"
#include "platform/host/TooSmallNotice.h"
#include "platform/machine/Machine.h"

namespace {

// The picture of a code on a terminal whose locale cannot show Unicode: the terminal's own
// line-drawing character where its terminfo entry has one, else the ASCII look-alike.
void NarrowGlyph(uint8_t code, wchar_t& glyph, attr_t& look) {
    const char acs = Cp437ToAcs(code);
    const chtype mapped = acs != '\0' ? NCURSES_ACS(acs) : 0;
    if ((mapped & A_ALTCHARSET) != 0) {
        glyph = static_cast<wchar_t>(mapped & A_CHARTEXT);
        look = A_ALTCHARSET;
    } else {
        glyph = static_cast<wchar_t>(Cp437ToAscii(code));
        look = A_NORMAL;
    }
}

attr_t CursesLook(const CellStyle& style) {
    attr_t look = A_NORMAL;
    if (style.Bold) look |= A_BOLD;
    if (style.Reverse) look |= A_REVERSE;
    if (style.Underline) look |= A_UNDERLINE;
    return look;
}

}  // namespace

TerminalRenderer::TerminalRenderer(const TerminalInfo& info) {
    // One pair per colour combination, handed out once: alloc_pair would recycle the oldest
    // pair when the table is full and quietly repaint cells drawn with it. Pair 0 is light
    // grey on black (the session sets it so), the PC's normal attribute.
    std::array<short, 256> pairOfColours{};
    int pairsLeft = info.Monochrome ? 0 : COLOR_PAIRS - 1;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        attr_t glyphLook = A_NORMAL;
        if (info.Unicode) {
            Glyphs[code] = static_cast<wchar_t>(Cp437ToUnicode(byte));
        } else {
            NarrowGlyph(byte, Glyphs[code], glyphLook);
        }
        GlyphLooks[code] = static_cast<unsigned int>(glyphLook);
        const CellStyle style = info.Monochrome ? MonoCellStyle(byte) : ColourCellStyle(byte, info.Colours);
        Looks[code] = static_cast<unsigned int>(CursesLook(style));
        Pairs[code] = 0;
        if (info.Monochrome || (style.Foreground == COLOR_WHITE && style.Background == COLOR_BLACK)) continue;
        short& pair = pairOfColours[static_cast<std::size_t>(style.Foreground * 16 + style.Background)];
        if (pair == 0 && pairsLeft > 0) {
            const int allocated = alloc_pair(style.Foreground, style.Background);
            if (allocated > 0 && allocated <= 0x7FFF) pair = static_cast<short>(allocated);
            --pairsLeft;
        }
        Pairs[code] = pair;
    }
}

void TerminalRenderer::Present(const VideoMemory& video, const CursorState& cursor) {
    LastVideo = &video;
    LastCursor = &cursor;
    Draw();
}

void TerminalRenderer::Bell() {
    if (TerminalActive()) beep();
}

void TerminalRenderer::Resize() {
    if (!TerminalActive()) return;
    if (!TakeContinueRequest()) {
        DrawAtNewSize();
        return;
    }
    // Back from a stop. Continued in the background (a shell's bg), the program waits
    // stopped, as a start in the background does, until fg makes its job the terminal's
    // foreground again: taken from there, the terminal would be changed under the shell.
    // The SIGCONT of that fg is answered by this take.
    WaitUntilForeground(STDOUT_FILENO);
    TakeContinueRequest();
    // Whatever the shell did to the terminal meanwhile, leaving curses (unless the stop
    // already did) and coming back puts the program's modes and the alternate screen back,
    // and the refresh repaints every cell. A Ctrl-Z that stops a parent in the job now
    // gives the terminal to the shell in the middle of this: the take goes through all the
    // same, and the stop that Ctrl-Z left pending gives the terminal back right after it.
    const SigttouBlocked blocked;
    LeaveTerminalForStop();
    CursorVisibility = -1;
    clearok(curscr, TRUE);
    DrawAtNewSize();
}

void TerminalRenderer::DrawAtNewSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    NeedsClear = true;
    Draw();
}

void TerminalRenderer::Draw() {
    if (!TerminalActive() || LastVideo == nullptr) return;
    // Anything smaller than one row short of the display gets the notice.
    NoticeShown = LINES < FewestRows || COLS < ScreenColumns;
    if (NoticeShown) {
        DrawTooSmall(LINES, COLS);
        return;
    }
    if (NeedsClear) {
        erase();
        NeedsClear = false;
    }
    const VideoMemory& video = *LastVideo;
    const CursorState& cursor = *LastCursor;
    const ShownRows shown = RowsShown(LINES, cursor.Row);
    const ScreenPlace place = PlaceOnTerminal(LINES, COLS);
    const int top = shown.First;
    std::array<cchar_t, ScreenColumns> row{};
    for (int y = 0; y < shown.Count; ++y) {
        for (int x = 0; x < ScreenColumns; ++x) {
            const uint32_t offset = VideoMemory::OffsetOf(x + 1, top + y + 1);
            const uint8_t character = video.Peek(offset);
            const uint8_t attr = video.Peek(offset + 1);
            const wchar_t text[2] = {Glyphs[character], L'\0'};
            setcchar(&row[x], text, Looks[attr] | GlyphLooks[character], Pairs[attr], nullptr);
        }
        // The row is placed whole and the cursor does not move, so the bottom-right cell
        // is written without scrolling the terminal.
        mvadd_wchnstr(place.Top + y, place.Left, row.data(), ScreenColumns);
    }
    // A cursor put below or beside the visible screen is the DOS way of hiding it.
    const bool visible = !cursor.Hidden() && cursor.Row >= top && cursor.Row < top + shown.Count &&
                         cursor.Column < ScreenColumns;
    if (visible) move(place.Top + cursor.Row - top, place.Left + cursor.Column);
    Refresh(visible);
}

void TerminalRenderer::DrawTooSmall(int rows, int columns) {
    erase();
    int row = 0;
    for (const std::string& line : TooSmallNotice(ScreenColumns, FewestRows, columns, rows)) {
        mvaddnstr(row++, 0, line.c_str(), columns);
    }
    NeedsClear = true;
    Refresh(false);
}

// The cursor is hidden before the cells change and shown once they have. Back from a stop,
// curses has left the terminal until this refresh takes it again: a change of the cursor
// before it would be made on the shell's screen, and saved with it when the program's
// screen comes back.
void TerminalRenderer::Refresh(bool cursorVisible) {
    if (!isendwin()) ShowCursor(cursorVisible);
    refresh();
    ShowCursor(cursorVisible);
}

void TerminalRenderer::ShowCursor(bool visible) {
    const int wanted = visible ? 1 : 0;
    if (wanted == CursorVisibility) return;
    curs_set(wanted);
    CursorVisibility = wanted;
}
