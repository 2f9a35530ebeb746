// Video memory on a real terminal (a pseudo-terminal here): the cells drawn, the cursor
// shown only where the screen shows it, and a terminal too small for the screen given the
// notice in its place until it grows again.
#include "platform/host/TerminalRenderer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "PtyChild.h"

namespace {

constexpr std::string_view AlternateOn = "\x1b[?1049h";
constexpr std::string_view CursorHidden = "\x1b[?25l";
constexpr std::string_view Notice = "Kelvo needs a terminal of 80 x 24; this one is ";

void Put(VideoMemory& video, int column, int row, std::string_view text) {
    for (const char c : text)
        video.PokeCell(VideoMemory::OffsetOf(column++, row), static_cast<uint8_t>(c) | 0x0700);
}

bool SetSize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    return ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &size) == 0;
}

// The screen as video memory holds it, then a terminal shrunk below 80 x 24: the notice,
// nothing of the screen; grown again, the whole screen drawn afresh.
TEST(TerminalRenderer, TheScreenIsDrawnAndTheNoticeStandsInWhileTheTerminalIsTooSmall) {
    const PtyRun run = RunOnPty(25, 80, "xterm", [] {
        TerminalInfo info;
        std::string message;
        if (!StartTerminal(info, message)) return 1;
        int failures = 0;
        {
            TerminalRenderer renderer(info);
            VideoMemory video;
            Put(video, 1, 1, "FIRSTROW");
            Put(video, 30, 12, "MIDDLEROW");
            CursorState cursor;
            cursor.Row = 11;
            cursor.Column = 40;
            renderer.Present(video, cursor);
            if (renderer.ShowsNotice()) failures |= 2;
            Mark(0);
            if (!SetSize(20, 60)) return 1;
            renderer.Resize();
            if (!renderer.ShowsNotice()) failures |= 4;
            Mark(1);
            if (!SetSize(25, 80)) return 1;
            renderer.Resize();
            if (renderer.ShowsNotice()) failures |= 8;
            Mark(2);
            // A cursor below the screen is the DOS way of hiding it.
            cursor.Row = 25;
            renderer.Present(video, cursor);
            Mark(3);
        }
        RestoreTerminal();
        return failures;
    });
    ASSERT_EQ(run.ExitCode, 0) << "1 terminal, 2 notice at full size, 4 no notice when small, 8 notice kept";
    const std::string drawn = run.Step(0);
    EXPECT_NE(drawn.find(AlternateOn), std::string::npos);
    EXPECT_NE(drawn.find("FIRSTROW"), std::string::npos);
    EXPECT_NE(drawn.find("MIDDLEROW"), std::string::npos);
    EXPECT_EQ(drawn.find(CursorHidden, drawn.find("MIDDLEROW")), std::string::npos)
        << "the cursor stays shown";
    const std::string small = run.Step(1);
    EXPECT_NE(small.find(std::string(Notice) + "60 x 20."), std::string::npos) << small;
    EXPECT_EQ(small.find("MIDDLEROW"), std::string::npos);
    const std::string grown = run.Step(2);
    EXPECT_NE(grown.find("FIRSTROW"), std::string::npos) << grown;
    EXPECT_NE(grown.find("MIDDLEROW"), std::string::npos);
    EXPECT_NE(run.Step(3).find(CursorHidden), std::string::npos);
}

}  // namespace
