/*
 * Turns the outcome of a finished run into plain lines of text and writes them to standard error.
 * Small builders each make one line without its line end, and give an empty string where a count
 * is zero. ReportEndOfRun gathers them in a fixed order, outputs first, then the keys that ran
 * out, then dropped bytes, and hands the whole text over in one write. ReportKeptOutputs takes the
 * same path with the output lines alone.
 */
#include "platform/host/EndOfRunNotes.h"

#include <cstdio>

#include "platform/host/Cp437.h"
#include "platform/host/ScreenQuestion.h"
#include "platform/machine/Machine.h"
#include "platform/services/RunOutputs.h"

namespace {

std::string Shown(const std::string& hostPath) {
    std::string shown = hostPath;
    for (char& c : shown) {
        // Unsigned, so that UTF-8 bytes pass: where char is signed, C3h would be -61, below 32,
        // and turn into '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return shown;
}

}  // namespace

std::string KeptOutputLine(const KeptOutput& kept) {
    // Tested before Refused, so a removed folder wins when both are set: the line then names no
    // temporary path.
    if (kept.FolderRemoved) {
        return "kelvo: the folder of " + Shown(kept.FinalPath) +
               " was removed during the run; the new output went with it";
    }
    if (kept.Refused) {
        return "kelvo: the output could not take the name " + Shown(kept.FinalPath) + "; it is " +
               Shown(kept.TempPath);
    }
    return "kelvo: " + Shown(kept.FinalPath) + " is kept as it was; the incomplete new output is " +
           Shown(kept.TempPath);
}

std::string WrittenBackLine(const WrittenBackOutput& back) {
    if (back.CopyLeft.empty()) {
        return "kelvo: " + Shown(back.OutputPath) +
               " is as it was: the run did not complete, and its old bytes were written back";
    }
    return "kelvo: " + Shown(back.OutputPath) + " could not be written back whole; its old bytes are in " +
           Shown(back.CopyLeft);
}

std::string KeysRanOutLine(const std::string& stoppedAt) {
    std::string line = "kelvo: the keys ran out before the output was complete, at: ";
    // Converted rather than passed through Shown: code 82h comes out as the two bytes C3h A9h, and
    // a control code as its glyph.
    AppendCp437AsUtf8(stoppedAt, line);
    return line;
}

std::string DroppedLettersLine(uint64_t letters) {
    if (letters == 0) return {};
    return "kelvo: " + std::to_string(letters) +
           (letters == 1 ? " UTF-8 letter was" : " UTF-8 letters were") +
           " dropped: bytes from 128 up do not pass, so the output holds ASCII only; --utf8 keeps them";
}

std::string NotUtf8Line(const std::string& fileName, uint64_t bytes) {
    if (bytes == 0) return {};
    std::string line = "kelvo: ";
    AppendCp437AsUtf8(fileName, line);
    return line + ": " + std::to_string(bytes) +
           (bytes == 1 ? " byte that is not UTF-8 was" : " bytes that are not UTF-8 were") + " dropped";
}

namespace {

void WriteLines(const std::string& lines) {
    if (lines.empty()) return;
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
}

std::string KeptOutputLines() {
    std::string lines;
    for (const KeptOutput& kept : DosKeptOutputs()) lines += KeptOutputLine(kept) + "\n";
    for (const WrittenBackOutput& back : DosOutputsWrittenBack()) lines += WrittenBackLine(back) + "\n";
    return lines;
}

}  // namespace

void ReportEndOfRun() {
    const Machine& machine = TheMachine();
    std::string lines = KeptOutputLines();
    // StoppedScreen is dereferenced only behind this test.
    if (machine.KeysRanOutEarly()) {
        lines += KeysRanOutLine(QuestionOnScreen(*machine.StoppedScreen, machine.StoppedCursor)) + "\n";
    }
    // Each count as the program handed it: it drops either the letters or the bytes that
    // are not UTF-8, so at most one of the two lines is there.
    for (const std::string& dropped : {DroppedLettersLine(machine.Dropped.Letters),
                                       NotUtf8Line(machine.DroppedFrom, machine.Dropped.NotUtf8)}) {
        // A zero count gave an empty string; without this test it would print a blank line.
        if (!dropped.empty()) lines += dropped + "\n";
    }
    WriteLines(lines);
}

void ReportKeptOutputs() { WriteLines(KeptOutputLines()); }
