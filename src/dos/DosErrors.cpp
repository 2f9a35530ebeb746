#include "dos/DosErrors.h"

#include <array>

#include "common/Globals.h"
#include "common/PString.h"
#include "platform/services/DosTypes.h"
#include "platform/services/FileLayer.h"
#include "screen/Alerts.h"

namespace {

struct CodeText {
    uint8_t Code;
    std::string_view Text;
};

// DOS's own codes as INT 21h returns them in AX after a failed call, then the file layer's
// codes (100 up) for the failures it finds itself. The file layer here finds only those of
// 100 to 103: a transfer that a handle's access mode refuses comes back as DOS's own code,
// nothing is read as a number and the drives always hold a disk, so 104 to 106 and 152 are
// never given. Their texts stay, so that every code of the file layer has its report.
constexpr std::array<CodeText, 26> Messages{{
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid handle"},
    {7, "Control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid access code"},
    {13, "Invalid data"},
    {14, "Disk label is crooked"},
    {15, "Invalid drive"},
    {16, "Cannot remove directory"},
    {17, "Not same device"},
    {18, "No matching files"},
    {IoCode::ReadFault, "Read error"},
    {IoCode::WriteFault, "Write error (disk full?)"},
    {IoCode::NotAssigned, "File not assigned"},
    {IoCode::NotOpen, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {152, "No disk in drive"},
}};

constexpr std::string_view UnknownText = "Unknown disk error";
constexpr std::string_view ReportPrefix = "DISK ERROR: ";

}  // namespace

std::string_view DosErrorText(uint8_t code) {
    for (const CodeText& entry : Messages) {
        if (entry.Code == code) return entry.Text;
    }
    return UnknownText;
}

void DosErrorReport(uint8_t code) {
    const DosTextStr message(DosErrorText(code));
    PString<ReportPrefix.size() + DosTextStr::MaxLength> text(ReportPrefix);
    text.Append(message.View());
    ErrorBox(text.View());
}

void OutputErrorReport(uint8_t code) {
    if (code == static_cast<uint8_t>(DosError::NoRoomForCopy)) {
        ErrorBox("no room to keep a copy of it, so it is not written in place");
        return;
    }
    DosErrorReport(code);
}

void OutputIoCheck() {
    const auto code = static_cast<uint8_t>(IoResult() & 0xFF);
    Status = 0;
    if (code != 0) {
        OutputErrorReport(code);
        Status = StatusFileError;
    }
}

void IoCheck() {
    // The reports are keyed by one byte: only the low byte of the file layer's 16-bit
    // result word carries the code.
    const auto code = static_cast<uint8_t>(IoResult() & 0xFF);
    Status = 0;
    if (code != 0) {
        DosErrorReport(code);
        // Set after the alert, whatever its drawing left in Status.
        Status = StatusFileError;
    }
}
