#include "engine/FilterRun.h"

#include <string_view>

#include "common/Globals.h"
#include "common/PString.h"
#include "common/RunState.h"
#include "dialogs/FileSelection.h"
#include "dos/DosErrors.h"
#include "dos/PathExpand.h"
#include "engine/FilterObjects.h"
#include "engine/SettingsDialog.h"
#include "platform/services/CommandLine.h"
#include "platform/services/Dos.h"
#include "platform/services/FileLayer.h"
#include "screen/Alerts.h"

namespace {

// A failure is reported as the program reports every one, by an alert: in a filter run no
// one sees the screen, and the alert's line on standard error is what tells.
bool Opened() {
    IoCheck();
    return Status == 0;
}

bool OpenInput(std::string_view name) {
    if (name == StandardStream) {
        AssignStandardFile(InFile, DosHandle::StandardInput);
        return true;
    }
    OpenInputFile(name);
    return Opened();
}

bool Refuse(std::string_view message) {
    ErrorBox(message);
    Status = StatusFileError;
    return false;
}

// Never the file it reads, which is named in the refusal.
bool RefuseTheInput(std::string_view inName) {
    LongStr message(inName);
    message.Append(": ");
    message.Append(SameFileMessage);
    return Refuse(message.View());
}

bool OpenOutput(std::string_view name, std::string_view inName) {
    if (name == StandardStream) {
        if (FilterOutputIsInput(name, inName)) return RefuseTheInput(inName);
        AssignStandardFile(OutFile, DosHandle::StandardOutput);
        return true;
    }
    const LongStr out = ExpandPath(name);
    if (FilterOutputIsInput(out.View(), inName)) return RefuseTheInput(inName);
    switch (CheckReplace(out.View(), false)) {
        case ReplaceVerdict::Keep: {
            LongStr message = out;
            message.Append(": already exists; -y replaces it");
            return Refuse(message.View());
        }
        case ReplaceVerdict::Fault:
            return false;
        case ReplaceVerdict::NoFile:
        case ReplaceVerdict::Replace:
            break;
    }
    AssignFile(OutFile, out.View());
    RewriteFile(OutFile);
    OutputIoCheck();
    return Status == 0;
}

}  // namespace

int RunFilter() {
    // A run in this process before this one left its state behind.
    ResetRunState();
    const RunOptions& options = TheRunOptions();
    FilterObjects& objects = RunFilters();
    BlockFilter& filter = FilterOf(objects, options.Join);
    if (!filter.TakeBuffers()) {
        ErrorBox("Not enough memory to run.");
        return 1;
    }
    const std::string_view inName = ParamStr(1);
    const std::string_view outName = ParamCount() >= 2 ? ParamStr(2) : StandardStream;
    const bool ready = OpenInput(inName) && OpenOutput(outName, inName);
    if (ready) {
        // No one is asked: the figures are the mode's or the command line's.
        const LineFigures figures = RunFigures(options.Join, false);
        SetUpFilter(objects, figures.LineLength, figures.IndentSize, options);
        filter.Run();
    }
    filter.Done();
    return ready ? 0 : 1;
}
