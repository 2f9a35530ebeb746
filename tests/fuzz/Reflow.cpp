// The reflow over random bytes, random line settings and random buffer sizes, run by the
// real streaming loop over real files, against the whole-stream model of the engine's
// tests, once for every scan the fast path can take on this processor. Input: byte 0
// picks the line length (11..255), byte 1 the indent (0..10) and, by its high bit, UTF-8
// text counted in display columns, bytes 2 and 3 the buffer
// size (the workable minimum up to 4 KiB, so that block boundaries fall everywhere); the
// rest is the input file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ReflowModel.h"
#include "Utf8ReflowModel.h"
#include "common/Globals.h"
#include "common/RunState.h"
#include "dialogs/FileSelection.h"
#include "engine/BlockFilter.h"
#include "engine/reflow/Reformatter.h"
#include "engine/reflow/RunningText.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MemoryByteSource.h"
#include "platform/services/FileLayer.h"
#include "platform/services/HeapServices.h"
#include "screen/Alerts.h"

namespace {

constexpr uint16_t MaxFuzzBufSizeBytes = 4096;
// Space for both buffers and the heap's rounding.
constexpr uint32_t HeapSizeBytes = 2 * MaxFuzzBufSizeBytes + 1024;

// The reformatter with a record of every pass: how far each block was taken, and whether
// the positions ever left the buffers.
class CheckedReformatter : public Reformatter {
public:
    void ProcessBlock() override {
        const uint16_t validBytes = BytesRead;
        Reformatter::ProcessBlock();
        FUZZ_CHECK(InPos <= BufSize && OutCount <= BufSize, "InPos %u, OutCount %u, BufSize %u",
                   unsigned{InPos}, unsigned{OutCount}, unsigned{BufSize});
        // The zero bytes behind the data may be scanned and dropped; only the data is input.
        Taken += InPos < validBytes ? InPos : validBytes;
        ++Passes;
    }
    bool FlushPending() override {
        const bool more = Reformatter::FlushPending();
        FUZZ_CHECK(OutCount <= BufSize, "flush OutCount %u, BufSize %u", unsigned{OutCount},
                   unsigned{BufSize});
        return more;
    }
    std::size_t Taken = 0;
    std::size_t Passes = 0;
};

const ScratchDir& Folder() {
    static const ScratchDir folder(ScratchPlace::Memory);
    return folder;
}

// One machine for the whole fuzzing run, drive C: over the scratch folder: a fresh one for
// every input would spend most of the time clearing its video memory. Each run gives back
// its files and buffers, which the run checks, so nothing carries from one input to the
// next.
void StartMachine() {
    static const bool started = [] {
        MachineConfig config;
        config.HeapSizeBytes = HeapSizeBytes;
        config.HostRoot = Folder().Path();
        config.Input = std::make_unique<MemoryByteSource>("");
        InstallMachine(std::move(config));
        return true;
    }();
    (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const auto lineLength = static_cast<int16_t>(11 + data[0] % 245);
    const auto indent = static_cast<uint16_t>((data[1] & 0x7F) % 11);
    const bool utf8 = (data[1] & 0x80) != 0;
    const auto bufSize = static_cast<uint16_t>(
        MinBufSizeBytes + (data[2] | data[3] << 8) % (MaxFuzzBufSizeBytes - MinBufSizeBytes + 1));
    const std::string_view input(reinterpret_cast<const char*>(data + 4), size - 4);

    const CaseTrace settings("line length " + std::to_string(lineLength) + ", indent " +
                             std::to_string(indent) + (utf8 ? ", UTF-8" : ", bytes") + ", buffer " +
                             std::to_string(bufSize));
    Folder().Write("in.txt", input);

    StartMachine();
    const std::size_t maxLineBytes = std::min<std::size_t>(PendingLine::Utf8Capacity, bufSize - 4u);
    const std::string expected =
        utf8 ? ColumnsModel(input, static_cast<std::size_t>(lineLength), indent, maxLineBytes)
             : ReflowModel(input, static_cast<std::size_t>(lineLength), indent);
    // Every scan the fast path can take on this processor, each against the model.
    for (const ScanPath path : RunnableScanPaths()) {
        const CaseTrace scan("scan " + std::to_string(static_cast<int>(path)));
        ResetRunState();
        AssignFile(InFile, "C:\\IN.TXT");
        ResetFile(InFile);
        AssignFile(OutFile, "C:\\OUT.TXT");
        RewriteFile(OutFile);
        FUZZ_CHECK(IoResult() == 0, "the files of the run did not open");
        const int32_t freeBefore = HeapMemAvail();

        // Buffers of the fuzzed size from the heap, as Init takes them.
        CheckedReformatter filter;
        filter.BufSize = bufSize;
        filter.InBuf = static_cast<uint8_t*>(CheckedAlloc(bufSize));
        filter.OutBuf = static_cast<uint8_t*>(CheckedAlloc(bufSize));
        FUZZ_CHECK(filter.HasBuffers(), "the buffers refused");
        filter.SetupReflow(lineLength, indent, utf8);
        filter.Path = path;
        filter.Run();
        FUZZ_CHECK(Status == 0, "Run ended with Status %u", unsigned{Status});
        filter.Done();
        FUZZ_CHECK(!InFile.Open && !OutFile.Open, "Done left a file open");
        FUZZ_CHECK(HeapMemAvail() == freeBefore, "Done kept %d heap bytes",
                   static_cast<int>(freeBefore - HeapMemAvail()));

        FUZZ_CHECK(filter.Taken == input.size(), "%zu of %zu input bytes taken in %zu passes", filter.Taken,
                   input.size(), filter.Passes);
        const std::string difference = Difference(Folder().Read("out.txt").value_or(""), expected);
        FUZZ_CHECK(difference.empty(), "%s", difference.c_str());
    }
    return 0;
}
