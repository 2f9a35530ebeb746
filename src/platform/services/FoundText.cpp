#include "platform/services/FoundText.h"

#include <algorithm>
#include <cstring>

#include "common/LineEnds.h"
#include "platform/machine/Machine.h"
#include "platform/services/Dos.h"
#include "platform/services/HeldBytes.h"
#include "platform/services/UnixText.h"

namespace {

// The first bytes of the input, read to find its form. As DOS text they are handed out
// as they are, ahead of the rest of the file; as LF-only text they go to its reading.
HeldBytes First;

DosError FindForm(FileVar& file) {
    // DOS reads give less than asked only at the end of the file, a pipe's included.
    uint16_t got = 0;
    const DosError error = DosRead(file.Handle, First.Bytes.data(), static_cast<uint16_t>(First.Bytes.size()), got);
    TheMachine().FoundForm = LooksLikeUnixText(First.Bytes.data(), got) ? TextForm::Unix : TextForm::Dos;
    if (TheMachine().FoundForm == TextForm::Unix) {
        CarryIntoUnixText(file, First.Bytes.data(), got);
    } else {
        First.Owner = &file;
        First.Start = 0;
        First.End = got;
    }
    return error;
}

// DOS text: the bytes seen first, then the file's own, the block filled unless the file
// ends.
DosError ReadDosText(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    if (First.Owner == &file && First.Start < First.End) {
        const auto part = static_cast<uint16_t>(std::min<int>(count, First.End - First.Start));
        std::memcpy(buffer, First.Bytes.data() + First.Start, part);
        First.Start = static_cast<uint16_t>(First.Start + part);
        bytesRead = part;
        if (part == count) return DosError::None;
    }
    uint16_t got = 0;
    const DosError error = DosRead(file.Handle, buffer + bytesRead, static_cast<uint16_t>(count - bytesRead), got);
    bytesRead = static_cast<uint16_t>(bytesRead + got);
    return error;
}

}  // namespace

bool LooksLikeUnixText(const uint8_t* bytes, std::size_t size) {
    return size > 0 && std::memchr(bytes, Lf, size) != nullptr && std::memchr(bytes, Cr, size) == nullptr;
}

void StartFoundText(FileVar& file) {
    if (First.Owner == &file) First = {};
}

DosError ReadFoundText(FileVar& file, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
    bytesRead = 0;
    if (TheMachine().FoundForm == TextForm::Found) {
        const DosError error = FindForm(file);
        if (error != DosError::None) return error;
    }
    if (TheMachine().FoundForm == TextForm::Unix) return ReadUnixText(file, buffer, count, bytesRead);
    return ReadDosText(file, buffer, count, bytesRead);
}
