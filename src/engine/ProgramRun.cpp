#include "engine/ProgramRun.h"

#include <string_view>

#include "common/Globals.h"
#include "common/PString.h"
#include "common/RunState.h"
#include "dos/DirScan.h"
#include "engine/FilterObjects.h"
#include "engine/SettingsDialog.h"
#include "platform/services/Bios.h"
#include "platform/services/CommandLine.h"
#include "screen/Alerts.h"
#include "screen/ConsoleText.h"
#include "screen/Display.h"
#include "screen/Frames.h"

namespace {

constexpr std::string_view Title = "Kelvo: Text Reformatter";
constexpr std::string_view StarRow =
    "********************************************************************************";
static_assert(StarRow.size() == ScreenColumns);

constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t IntensityBit = 0x08;

// The attribute of the cell under the cursor when the program starts: console text goes
// on in the colours the user's screen already shows.
uint8_t StartAttribute() {
    const BiosCursor cursor = BiosReadCursor();
    return Video().AttrAt(cursor.Column + 1, cursor.Row + 1);
}

// F3 at the settings window switched join mode after the files were chosen in the other
// mode's filter: the filter of the mode chosen takes over the buffers and the names, and
// is set up as its Init would have done, with the figures the window chose.
BlockFilter& HandedOver(BlockFilter& from, FilterObjects& objects) {
    const RunOptions& options = TheRunOptions();
    const LineFigures figures = RunFigures(options.Join, false);
    BlockFilter& to = SetUpFilter(objects, figures.LineLength, figures.IndentSize, options);
    to.InBuf = from.InBuf;
    to.OutBuf = from.OutBuf;
    to.BufSize = from.BufSize;
    to.Names = from.Names;
    from.InBuf = nullptr;
    from.OutBuf = nullptr;
    return to;
}

// The run's filter with its buffers, names and figures: the mode given chooses the filter
// whose Init selects the files and asks for the figures; the mode in force after them
// chooses the filter that runs.
BlockFilter& PreparedFilter() {
    FilterObjects& objects = RunFilters();
    const bool join = TheRunOptions().Join;
    BlockFilter& asked = FilterOf(objects, join);
    if (join) {
        objects.Refill.Init();
    } else {
        objects.Reflow.Init();
    }
    return TheRunOptions().Join == join ? asked : HandedOver(asked, objects);
}

}  // namespace

void ShowBanner(std::string_view title) {
    const TitleStr shown(title);
    ClearConsole();
    CurrentAttr = static_cast<uint8_t>(CurrentAttr & ~IntensityBit);
    // Writing into column 80 moves the console cursor on to the next row.
    Write(StarRow);
    WriteCentred(shown.View(), WhereX(), WhereY(), ScreenColumns,
                 static_cast<uint8_t>(CurrentAttr + IntensityBit), CurrentAttr);
    WriteLn();
    Write(StarRow);
}

int RunProgram() {
    // A run in this process before this one left its state behind.
    ResetRunState();
    // The stand-in machine is always in an 80 x 25 text mode, so no mode switch is needed.
    const auto startAttr = static_cast<uint8_t>(StartAttribute() & ~BlinkBit);
    CurrentAttr = startAttr;
    SetupDisplay();
    InitDirSort();
    ShowBanner(Title);

    BlockFilter& filter = PreparedFilter();
    if (!filter.HasBuffers()) {
        WriteLn();
        WriteLn("Not enough memory to run.");
    } else if (!EscPressed) {
        filter.Run();
        filter.Done();
        GotoXY(36, 21);
        CurrentAttr = static_cast<uint8_t>(CurrentAttr | IntensityBit);
        WriteLn("Finished!");
        WriteLn();
        CurrentAttr = startAttr;
    } else {
        // Quit at the settings, or earlier: an output made by then says it has none of the run.
        TellOutputNotWritten(filter.Names);
    }
    WaitForEnter();
    return 0;
}
