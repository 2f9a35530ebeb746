/*
 * Builds one message line per kept output and writes them all to standard error; the flag in the
 * record picks the wording.
 */
#include "platform/host/KeptOutputNotice.h"

#include <cstdio>

#include "platform/machine/Machine.h"

namespace {

std::string Shown(const std::string& hostPath) {
    std::string shown = hostPath;
    for (char& c : shown) {
        // Where char is signed, bytes from 128 up would compare as negative and turn into '?'; the
        // cast keeps a UTF-8 name readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return shown;
}

}  // namespace

std::string KeptOutputLine(const KeptOutput& kept) {
    if (kept.Refused) {
        return "kelvo: the output could not take the name " + Shown(kept.FinalPath) + "; it is " +
               Shown(kept.TempPath);
    }
    return "kelvo: " + Shown(kept.FinalPath) + " is kept as it was; the incomplete new output is " +
           Shown(kept.TempPath);
}

void ReportKeptOutputs() {
    for (const KeptOutput& kept : TheMachine().Dos.KeptOutputs()) {
        const std::string line = KeptOutputLine(kept) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    std::fflush(stderr);
}
