#include "dialogs/FileSelection.h"

#include <cstdint>

#include "common/AsciiCase.h"
#include "common/Globals.h"
#include "dialogs/FilePicker.h"
#include "dos/DosErrors.h"
#include "dos/PathExpand.h"
#include "platform/services/CommandLine.h"
#include "platform/services/Dos.h"
#include "screen/ConsoleText.h"
#include "screen/Keys.h"

FileVar InFile;
FileVar OutFile;

namespace {

constexpr uint8_t FieldChars = 77;  // from column 4 after the prompt mark to column 80
constexpr auto DosFileNotFound = static_cast<uint16_t>(DosError::FileNotFound);

// Where the edit field of a prompt stands, remembered when the prompt is written so that
// every later attempt edits at the same place.
struct PromptPlace {
    bool Shown = false;
    uint8_t Column = 0;
    uint8_t Row = 0;
};

void RememberFieldPlace(PromptPlace& place) {
    Write("  >");
    place.Column = WhereX();
    place.Row = WhereY();
    place.Shown = true;
}

// Edits the name at the prompt's place; true when the user left the field with Esc.
bool EditName(LongStr& name, const PromptPlace& place) {
    EditLine(name.Ref(), place.Column, place.Row, CurrentAttr, FieldChars, EditFromFirstChar,
             KeyChar::Esc, ExitKeyIsChar, ForceUpperCase);
    return Status == StatusEditExitKey;
}

// The picker hands back its row cut at 13 characters, so the blanks after a short name
// come with it; they are no part of the name.
std::string_view WithoutTrailingBlanks(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

}  // namespace

NameParts SplitName(std::string_view name) {
    NameParts parts;
    const std::size_t dirEnd = name.find_last_of("\\:");
    const std::size_t baseStart = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
    parts.Dir = name.substr(0, baseStart);
    const std::string_view file = name.substr(baseStart);
    const std::size_t dot = file.find('.');
    parts.Base = file.substr(0, dot);
    if (dot != std::string_view::npos) parts.Ext = file.substr(dot);
    return parts;
}

void ClearNames(FileNames& names) {
    names.InName.Clear();
    names.OutName.Clear();
    Status = 0;
}

bool FileExists(std::string_view name, bool quiet) {
    const PathStr tested = name;
    uint16_t code = 0;
    Status = 0;
    FileVar file;
    AssignFile(file, tested.View());
    ResetFile(file);
    if (!quiet) {
        IoCheck();
    } else {
        // A missing file is the normal answer for a new output name and is not reported.
        code = IoResult();
        if (code != 0 && code != DosFileNotFound) {
            DosErrorReport(static_cast<uint8_t>(code));
            Status = StatusFileError;
        }
    }
    if (Status == 0 && code == 0) {
        CloseFile(file);
        return true;
    }
    return false;
}

void SelectInput(FileNames& names) {
    LongStr name;
    PromptPlace place;
    EscPressed = false;
    if (ParamCount() >= 1) name = ParamStr(1);

    do {
        if (name.Empty()) {
            if (!place.Shown) {
                WriteLn();
                WriteLn("Please enter Input file");
                WriteLn("Press Enter to choose from list; to quit, press Esc.");
                RememberFieldPlace(place);
            }
            EscPressed = EditName(name, place);
            // Enter on the empty field opens the list. A picker that could not open its
            // window hands back nothing without Esc: the name is then asked for again.
            if (name.Empty() && !EscPressed) name = WithoutTrailingBlanks(PickFile().View());
        }
        if (!EscPressed) {
            if (!name.Empty() && FileExists(name.View(), false)) {
                WriteLn();
                Write("Reading ");
                WriteLn(name.View());
                AssignFile(InFile, name.View());
                ResetFile(InFile);
                // The same name has just opened, but the file may have gone in between. Its
                // failure is shown now and the name asked for again: left pending, it would
                // be taken by the output's existence test as that file's answer, and a
                // "File not found" there would create the output without the question.
                const uint16_t code = IoResult();
                if (code == 0) {
                    names.InName = name;
                } else {
                    DosErrorReport(static_cast<uint8_t>(code));
                    Status = StatusFileError;
                    name.Clear();
                }
            } else {
                // Shown as a DOS error; an alert left with Esc has set EscPressed.
                name.Clear();
            }
        }
    } while (name.Empty() && !EscPressed);
}

void SelectOutput(FileNames& names) {
    const PathStr full = ExpandPath(names.InName.View());
    const NameParts parts = SplitName(full.View());
    // The same-file rule looks for the input's name and extension in the output name; a
    // missing extension is looked for as ".$$$", so that the default README.OUT of an
    // input README passes.
    PString<12> inputFileName = parts.Base;
    inputFileName.Append(parts.Ext.Empty() ? std::string_view(".$$$") : parts.Ext.View());
    names.OutName = parts.Dir;
    names.OutName.Append(parts.Base.View());
    names.OutName.Append(".OUT");

    LongStr out;
    PromptPlace place;
    EscPressed = false;
    bool fromCommandLine = ParamCount() >= 1;
    if (ParamCount() >= 2) out = ExpandPath(ParamStr(2));

    do {
        if (out.Empty() && !fromCommandLine) {
            if (!place.Shown) {
                WriteLn();
                WriteLn("Please enter Output file");
                Write("Press Enter to write to ");
                Write(names.OutName.View());
                WriteLn(". To quit, press Esc.");
                RememberFieldPlace(place);
            }
            EscPressed = EditName(out, place);
        }
        if (EscPressed) break;

        if (out.Empty()) out = names.OutName;
        WriteLn();
        Write("Checking ");
        WriteLn(out.View());
        const PathStr tested = out;
        // One host file can answer to several names (8.3 name or alias, whole host name,
        // a case twin, a link): whichever names the input is refused like the input's own
        // name, before the existence test could offer to replace the input.
        if (tested.View().find(inputFileName.View()) != std::string_view::npos ||
            DosNamesSameFile(tested.View(), names.InName.View())) {
            WriteLn("Output file must not be the same as input file");
            out.Clear();
            fromCommandLine = false;
        } else if (FileExists(out.View(), true)) {
            WriteLn();
            Write(out.View());
            WriteLn(" already exists. Press Y or y to replace it.");
            const uint8_t key = GetKey();
            // Only the letter itself agrees: an extended key whose scan code happens to
            // be 89 or 121 (Shift-F6, Alt-2) must not replace a file.
            if (ExtendedKey || UpperAscii(static_cast<char>(key)) != 'Y') {
                out.Clear();
                fromCommandLine = false;
            }
        } else if (Status != 0) {
            out.Clear();
            fromCommandLine = false;
        }
    } while (out.Empty() && !EscPressed);

    if (EscPressed) return;  // nothing created; OutName keeps the default
    Write("Writing ");
    WriteLn(out.View());
    AssignFile(OutFile, out.View());
    RewriteFile(OutFile);
    names.OutName = out;
}

void CloseFiles() {
    CloseFile(OutFile);
    IoCheck();
    CloseFile(InFile);
    IoCheck();
}

void ResetFileSelection() {
    InFile = FileVar{};
    OutFile = FileVar{};
}
