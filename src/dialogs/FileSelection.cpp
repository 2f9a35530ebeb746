#include "dialogs/FileSelection.h"

#include <cstdint>

#include "common/AsciiCase.h"
#include "common/Globals.h"
#include "common/NameSpelling.h"
#include "common/RunState.h"
#include "dialogs/FilePicker.h"
#include "dos/DosErrors.h"
#include "dos/PathExpand.h"
#include "platform/services/CommandLine.h"
#include "platform/services/Dos.h"
#include "platform/services/VideoTypes.h"
#include "screen/ConsoleText.h"
#include "screen/Keys.h"

FileVar InFile;
FileVar OutFile;

namespace {

// Both file variables as the program is loaded: never assigned. A run that ended with a
// file still open left a handle of its machine, which the next machine knows nothing of.
void ResetFileVars() {
    InFile = FileVar{};
    OutFile = FileVar{};
}
const RunStateReset FileVarsReset(ResetFileVars);

constexpr uint8_t FieldChars = 77;  // from column 4 after the prompt mark to column 80
constexpr auto DosFileNotFound = static_cast<uint16_t>(DosError::FileNotFound);

// The input is only ever read: the opens that test and take it ask DOS for reading only
// (access mode 0). Every other file opens in the read and write mode (2) DOS opens in.
class ReadOnlyOpens {
public:
    ReadOnlyOpens() { SetResetMode(0); }
    ~ReadOnlyOpens() { SetResetMode(2); }
    ReadOnlyOpens(const ReadOnlyOpens&) = delete;
    ReadOnlyOpens& operator=(const ReadOnlyOpens&) = delete;
};

bool InputExists(std::string_view name) {
    const ReadOnlyOpens readOnly;
    return FileExists(name, false);
}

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

// The line end after a field, or after the lines before when nothing was typed: the field
// keeps the name as typed (the cursor may stand on any character of it), and the row below
// is cleared for the line that follows.
void EndFieldLine() {
    WriteLn();
    ClearToRowEnd();
}

// Edits the name at the prompt's place; true when the user left the field with Esc. The
// editor draws only what is typed, so the field is cleared first: a shorter name typed
// after a refused one must not keep that one's end. The field reaches the row's end.
bool EditName(LongStr& name, const PromptPlace& place) {
    GotoXY(place.Column, place.Row);
    ClearToRowEnd();
    EditLine(name.Ref(), place.Column, place.Row, CurrentAttr, FieldChars, EditFromFirstChar, KeyChar::Esc,
             ExitKeyIsChar, ForceUpperCase);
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

namespace {

// The default output name: the input's whole directory and base name with ".OUT". The
// same-file rule looks for the input's name and extension in the output name; a missing
// extension is looked for as ".$$$", so that the default README.OUT of an input README
// passes.
struct OutputDefault {
    LongStr Name;
    PString<12> InputFileName;
};

// An input whose host name is no 8.3 name is known by that whole name: cut to eight
// characters, meeting-notes-jan.txt and meeting-notes-feb.txt would both write MEETING-.OUT,
// and the second run would find the first one's output there. Its default keeps the whole
// name, its letters the code page lacks too, with its extension replaced by ".OUT" (or
// ".OUT" added) in the case of the input's (meeting-notes-jan.out, MINUTES-MAY.OUT), when
// that fits the 79 characters of a DOS path; otherwise the base of its alias stands for it,
// which is its own as well.
bool WholeNameDefault(std::string_view inName, const NameParts& parts, LongStr& name) {
    EntryNameStr shortName;
    LongStr wholeName;
    if (!DosEntryNames(inName, shortName, wholeName) || wholeName.Empty()) return false;
    name = parts.Dir;
    name.Append(SpelledAfter(wholeName.View(), ".OUT"));
    if (name.Length() <= PathStr::MaxLength) return true;
    name = parts.Dir;
    name.Append(SplitName(shortName.View()).Base.View());
    name.Append(".OUT");
    return true;
}

OutputDefault DefaultOutput(std::string_view inName) {
    const NameParts parts = SplitName(ExpandPath(inName).View());
    OutputDefault result;
    result.InputFileName = parts.Base;
    result.InputFileName.Append(parts.Ext.Empty() ? std::string_view(".$$$") : parts.Ext.View());
    if (WholeNameDefault(inName, parts, result.Name)) return result;
    result.Name = parts.Dir;
    result.Name.Append(parts.Base.View());
    result.Name.Append(".OUT");
    return result;
}

// The same-file rule. One host file can answer to several names (8.3 name or alias, whole
// host name, a case twin, a link): whichever names the input is refused like the input's
// own name, before the existence test could offer to replace the input.
bool NamesTheInput(std::string_view out, const OutputDefault& byDefault, std::string_view inName) {
    return out.find(byDefault.InputFileName.View()) != std::string_view::npos || OutputIsInput(out, inName);
}

// The name's last part: what a directory entry is called.
std::string_view EntryPart(std::string_view name) {
    const std::size_t separator = name.find_last_of("\\/:");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

// Under the question, for an output that is a link: the file a "y" writes, which is not
// the one the name shows. Cut within the row: a line that reached column 80 would move
// the cursor on and leave an empty row under it.
void ShowLinkTarget(std::string_view out) {
    constexpr std::string_view Lead = "(a link to ";
    constexpr std::string_view Cut = "...)";
    constexpr std::size_t Room = static_cast<std::size_t>(ScreenColumns) - 1;
    const LongStr target = DosLinkTarget(out);
    if (target.Empty()) return;
    LongStr line(Lead);
    line.Append(target.View());
    line.Append(")");
    if (line.Length() > Room) {
        line = line.View().substr(0, Room - Cut.size());
        line.Append(Cut);
    }
    WriteFreshLn(line.View());
}

// The overwrite question; true when the user agrees to replace the file. Where the host
// knows the file by another name than the DOS one (a long name behind its alias), that
// name follows in brackets: the user sees which file a "y" replaces.
bool AgreesToReplace(std::string_view out) {
    WriteFreshLn();
    const LongStr shown = DosNameForScreen(out);
    Write(shown.View());
    const HostNameText hostName = DosHostName(out);
    if (!hostName.Empty() && !EqualsIgnoreCase(hostName.View(), EntryPart(shown.View()))) {
        Write(" (");
        Write(hostName.View());
        Write(")");
    }
    WriteFreshLn(" already exists. Press Y or y to replace it.");
    ShowLinkTarget(out);
    // Answered ahead on the command line: the question still shows what is replaced.
    if (TheRunOptions().ReplaceWithoutAsking) return true;
    const uint8_t key = GetKey();
    // Only the letter itself agrees: an extended key whose scan code happens to be 89 or
    // 121 (Shift-F6, Alt-2) must not replace a file.
    return !ExtendedKey && UpperAscii(static_cast<char>(key)) == 'Y';
}

// "Checking " and the tests of one output name; true when it may be created, replaces
// then telling whether it takes the place of a file that is there. Every later attempt
// writes its lines where the last one's stand, so each line is cleared to its end.
bool OutputNameTaken(std::string_view out, const OutputDefault& byDefault, std::string_view inName,
                     bool& replaces) {
    replaces = false;
    EndFieldLine();
    Write("Checking ");
    WriteName(out);
    WriteFreshLn();
    if (NamesTheInput(out, byDefault, inName)) {
        WriteFreshLn(SameFileMessage);
        return false;
    }
    const ReplaceVerdict verdict = CheckReplace(out, true);
    replaces = verdict == ReplaceVerdict::Replace;
    return replaces || verdict == ReplaceVerdict::NoFile;
}

// Creates the output at once and tests it, as the input's open is tested: left pending, a
// failure would let the run go on to the settings and then report it twice, the second
// time for closing a file that never opened.
bool CreateOutput(std::string_view out) {
    Write("Writing ");
    WriteName(out);
    WriteFreshLn();
    AssignFile(OutFile, out);
    RewriteFile(OutFile);
    const uint16_t code = IoResult();
    if (code == 0) return true;
    OutputErrorReport(static_cast<uint8_t>(code));
    Status = StatusFileError;
    return false;
}

}  // namespace

void ClearNames(FileNames& names) {
    names.InName.Clear();
    names.OutName.Clear();
    names.OutReplaces = false;
    Status = 0;
}

bool FileExists(std::string_view name, bool quiet) {
    Status = 0;
    FileVar file;
    AssignFile(file, name);
    ResetFile(file);
    const uint16_t code = IoResult();
    // A missing file is the normal answer for a new output name and is not reported.
    if (code != 0 && !(quiet && code == DosFileNotFound)) {
        DosErrorReport(static_cast<uint8_t>(code));
        Status = StatusFileError;
    }
    if (Status == 0 && code == 0) {
        CloseFile(file);
        return true;
    }
    return false;
}

void OpenInputFile(std::string_view name) {
    const ReadOnlyOpens readOnly;
    AssignFile(InFile, name);
    ResetFile(InFile);
}

bool OutputIsInput(std::string_view output, std::string_view input) {
    return DosNamesSameFile(output, input);
}

bool FilterOutputIsInput(std::string_view output, std::string_view input) {
    const bool fromStream = input == StandardStream;
    // Appended to the file it reads, the output would never end.
    if (output == StandardStream) {
        return fromStream ? DosStandardHandlesShareAFile()
                          : DosStandardHandleNames(DosHandle::StandardOutput, input);
    }
    return fromStream ? DosStandardHandleNames(DosHandle::StandardInput, output)
                      : OutputIsInput(output, input);
}

ReplaceVerdict CheckReplace(std::string_view output, bool ask) {
    if (FileExists(output, true)) {
        const bool replace = ask ? AgreesToReplace(output) : TheRunOptions().ReplaceWithoutAsking;
        return replace ? ReplaceVerdict::Replace : ReplaceVerdict::Keep;
    }
    // Status 127: the test reported a DOS error other than a missing file.
    return Status == 0 ? ReplaceVerdict::NoFile : ReplaceVerdict::Fault;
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
            if (!name.Empty() && InputExists(name.View())) {
                EndFieldLine();
                Write("Reading ");
                WriteName(name.View());
                WriteFreshLn();
                OpenInputFile(name.View());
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
    const OutputDefault byDefault = DefaultOutput(names.InName.View());
    // Created, the default is spelt on the host as the input is (Notes.txt gives Notes.out,
    // not the notes.out its DOS name NOTES.OUT would make); told before the prompt shows it.
    DosSpellLike(byDefault.Name.View(), names.InName.View());
    // A default too long for the name record is not put there cut: it would name a file in
    // another directory. It is offered whole, and refused as DOS refuses a path that long.
    if (byDefault.Name.Length() <= PathStr::MaxLength) names.OutName = byDefault.Name;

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
                WriteName(byDefault.Name.View());
                WriteLn(". To quit, press Esc.");
                RememberFieldPlace(place);
            }
            EscPressed = EditName(out, place);
        }
        if (EscPressed) break;

        if (out.Empty()) out = byDefault.Name;
        if (!OutputNameTaken(out.View(), byDefault, names.InName.View(), names.OutReplaces) ||
            !CreateOutput(out.View())) {
            out.Clear();
            fromCommandLine = false;
        }
    } while (out.Empty() && !EscPressed);

    if (EscPressed) return;  // nothing created; OutName keeps the default
    names.OutName = out;
}

void CloseFiles() {
    // A file that never opened (its creation failed, or the user quit first) is not
    // closed: there is nothing to close and nothing the user needs to be told.
    if (OutFile.Open) {
        CloseFile(OutFile);
        IoCheck();
    }
    if (InFile.Open) {
        CloseFile(InFile);
        IoCheck();
    }
}

void TellOutputNotWritten(const FileNames& names) {
    if (!OutFile.Open) return;
    // The name as the "Writing " line before it shows it.
    WriteName(names.OutName.View());
    WriteFreshLn(names.OutReplaces ? " is as it was." : " was not written.");
}
