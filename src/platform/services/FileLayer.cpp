// Untyped files over DOS handles, checked by result code rather than by ending the
// program: every operation leaves its result in the one I/O result code. Once a code is
// pending every further file operation does nothing until the program takes the code with
// IoResult, so a failure is never overwritten by a later success and the first check
// reports it.
#include "platform/services/FileLayer.h"

#include "platform/machine/Machine.h"
#include "platform/services/Dos.h"

namespace {

uint16_t& Result() { return TheMachine().IoResultCode; }

// Leaves code pending for an operation on file, whose name goes with it: an alert that
// reports it says which file, where no one is at the screen to see which question it was.
void Fail(const FileVar& file, uint16_t code) {
    Result() = code;
    TheMachine().IoResultFile = file.Name.View();
}

// Only the program's block reads and writes go through the LF-only text form, and only
// the run's input and output file are read and written in blocks. A form to be found is
// found by the input's handle at its first read, which comes before the output's first
// write; the file layer keeps the handle's answer for the output.
TextForm Form() {
    const Machine& machine = TheMachine();
    return machine.Options.Form == TextForm::Found ? machine.FoundForm : machine.Options.Form;
}
bool UnixText() { return Form() == TextForm::Unix; }

// DOS converts the LF-only form in the one copy between the host's bytes and the block:
// asked once for each file, at its first block read or written in that form.
void UseTextForm(FileVar& file) {
    if (file.LfText || !UnixText()) return;
    DosSetLfText(file.Handle);
    file.LfText = true;
}

// The run's form is still to be found: the handle of the file first read in blocks finds
// it from its own first bytes.
bool FormToFind() { return Form() == TextForm::Found; }

void TellReadForm(FileVar& file) {
    if (file.FormTold) return;
    file.FormTold = true;
    if (FormToFind()) {
        DosFindTextForm(file.Handle);
    } else {
        UseTextForm(file);
    }
}

// After the read that found it: the form the handle found is the run's.
void TakeFoundForm(FileVar& file) {
    if (!FormToFind()) return;
    bool lfText = false;
    DosLfTextOf(file.Handle, lfText);
    file.LfText = lfText;
    TheMachine().FoundForm = lfText ? TextForm::Unix : TextForm::Dos;
}

uint16_t CodeOf(DosError error) {
    if (error == DosError::ReadFault) return IoCode::ReadFault;
    if (error == DosError::WriteFault) return IoCode::WriteFault;
    return static_cast<uint16_t>(error);
}

// A read, write or close that failed, or did not run for a failure still pending: once
// the program takes that code, the machine knows its output is incomplete.
void TransferFailed() { TheMachine().IoResultStopsTransfer = true; }

// False when the operation must not run: a code is pending, or the file variable is not
// in a state to run it (never assigned: 102; not open, where it must be: 103). Only the
// operations on an open file (read, write, close) must find it open.
bool Ready(const FileVar& file, bool mustBeOpen) {
    if (Result() == 0 && !file.Assigned) {
        Fail(file, IoCode::NotAssigned);
    } else if (Result() == 0 && mustBeOpen && !file.Open) {
        Fail(file, IoCode::NotOpen);
    }
    if (Result() == 0) return true;
    if (mustBeOpen) TransferFailed();
    return false;
}

// Reset and Rewrite on a file that is open close it first, so that its handle is not lost.
void CloseIfOpen(FileVar& file) {
    if (!file.Open) return;
    DosClose(file.Handle);
    file.Open = false;
    file.Handle = 0;
}

// DOS answers a path longer than the 79 characters it holds as a path it cannot find.
bool NameFits(const FileVar& file) {
    if (file.Name.Length() <= PathStr::MaxLength) return true;
    Fail(file, static_cast<uint16_t>(DosError::PathNotFound));
    return false;
}

void Opened(FileVar& file, DosError error, uint16_t handle) {
    if (error != DosError::None) {
        Fail(file, CodeOf(error));
        return;
    }
    file.Open = true;
    file.Handle = handle;
    file.LfText = false;
    file.FormTold = false;
}

}  // namespace

void AssignFile(FileVar& file, std::string_view name) {
    file.Name = name;
    file.Assigned = true;
    file.Open = false;
    file.Handle = 0;
}

void AssignStandardFile(FileVar& file, uint16_t handle) {
    AssignFile(file, "-");
    Opened(file, DosError::None, handle);
}

void ResetFile(FileVar& file) {
    if (!Ready(file, false)) return;
    CloseIfOpen(file);
    if (!NameFits(file)) return;
    uint16_t handle = 0;
    const DosError error = DosOpen(file.Name.View(), TheMachine().ResetAccessMode, handle);
    Opened(file, error, handle);
}

void SetResetMode(uint8_t accessMode) { TheMachine().ResetAccessMode = accessMode; }

void RewriteFile(FileVar& file) {
    if (!Ready(file, false)) return;
    CloseIfOpen(file);
    if (!NameFits(file)) return;
    uint16_t handle = 0;
    const DosError error = DosCreate(file.Name.View(), 0, handle);
    Opened(file, error, handle);
}

void BlockReadFile(FileVar& file, void* buffer, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    if (!Ready(file, true)) return;
    TellReadForm(file);
    const DosError error = DosRead(file.Handle, buffer, count, bytesRead);
    TakeFoundForm(file);
    if (error != DosError::None) {
        Fail(file, CodeOf(error));
        TransferFailed();
    }
}

void BlockWriteFile(FileVar& file, const void* buffer, uint16_t count) {
    if (!Ready(file, true)) return;
    // DOS would take a write of nothing as "cut the file here"; a block of no bytes only
    // means there is nothing to write.
    if (count == 0) return;
    UseTextForm(file);
    uint16_t bytesWritten = 0;
    const DosError error = DosWrite(file.Handle, buffer, count, bytesWritten);
    const bool full = bytesWritten == count;
    if (error != DosError::None) {
        Fail(file, CodeOf(error));
    } else if (!full) {
        Fail(file, IoCode::WriteFault);  // the disk is full
    }
    if (Result() != 0) TransferFailed();
}

void CloseFile(FileVar& file) {
    if (!Ready(file, true)) return;
    // A CR the output's last block ended in is written by the close.
    const DosError error = DosClose(file.Handle);
    file.Open = false;
    file.Handle = 0;
    file.LfText = false;
    file.FormTold = false;
    if (error != DosError::None) {
        Fail(file, CodeOf(error));
        TransferFailed();
    }
}

bool LfOnlyText() { return UnixText(); }

void NoteDropped(const FileVar& from, const DroppedBytes& dropped) {
    Machine& machine = TheMachine();
    machine.Dropped.Letters += dropped.Letters;
    machine.Dropped.NotUtf8 += dropped.NotUtf8;
    if (machine.DroppedFrom.empty()) machine.DroppedFrom = from.Name.View();
}

uint16_t IoResult() {
    Machine& machine = TheMachine();
    const uint16_t code = machine.IoResultCode;
    if (code != 0 && machine.IoResultStopsTransfer) machine.TransferFaultTaken = true;
    machine.AlertFileName = code != 0 ? machine.IoResultFile : std::string();
    machine.IoResultCode = 0;
    machine.IoResultStopsTransfer = false;
    return code;
}
