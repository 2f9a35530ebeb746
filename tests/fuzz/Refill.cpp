// The refill over random bytes, random settings and random buffer sizes, in the streaming
// loop of the engine's tests, against the whole-text model of its rules. Input: byte 0
// picks the line length (11..255), byte 1 the indent (0..10), byte 2 the UTF-8 mode (bit 0),
// the LF-only form (bit 1) and the fill (bits 2 and 3: even, first fit, unwrap), bytes 3 and 4 the buffer
// size (the workable minimum up to 4 KiB, so that block boundaries fall everywhere); the rest, at most 2 KiB,
// is the input: short enough that no first line passes the hold and no run of zero-width characters the
// line's bytes, and a buffer that holds its longest line whole, so that a line kept as it is
// is told from all of it: the limits where the refill parts from the model on purpose.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BlockRun.h"
#include "FuzzSupport.h"
#include "RefillModel.h"
#include "ReflowModel.h"
#include "engine/refill/Refiller.h"

namespace {

constexpr uint16_t MaxFuzzBufSizeBytes = 4096;
constexpr std::size_t MaxInputBytes = 2048;

bool DosForm() { return false; }
bool LfOnlyForm() { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5 || size - 5 > MaxInputBytes) return 0;
    const auto lineLength = static_cast<int16_t>(11 + data[0] % 245);
    const auto indent = static_cast<uint16_t>(data[1] % 11);
    const bool utf8 = (data[2] & 1) != 0;
    const bool lfOnly = (data[2] & 2) != 0;
    constexpr struct {
        JoinFill Fill;
        const char* Name;
    } fills[] = {{JoinFill::Even, "even"},
                 {JoinFill::Greedy, "first fit"},
                 {JoinFill::Unwrap, "unwrap"},
                 {JoinFill::Even, "even"}};
    const auto& chosen = fills[data[2] >> 2 & 3];
    const JoinFill fill = chosen.Fill;
    const std::string_view input(reinterpret_cast<const char*>(data + 5), size - 5);
    const auto bufSize = static_cast<uint16_t>(std::max<std::size_t>(
        MinBufSizeBytes + (data[3] | data[4] << 8) % (MaxFuzzBufSizeBytes - MinBufSizeBytes + 1),
        BlockForLongestLine(input, lfOnly)));

    const CaseTrace settings("line length " + std::to_string(lineLength) + ", indent " +
                             std::to_string(indent) + (utf8 ? ", UTF-8" : ", bytes") +
                             (lfOnly ? ", LF-only" : ", DOS text") + ", fill " + chosen.Name + ", buffer " +
                             std::to_string(bufSize));

    // The program's object is static; one from the heap serves the same.
    static const auto filter = std::make_unique<Refiller>();
    filter->SetupRefill(lineLength, indent, RunOptions{.Utf8 = utf8, .Fill = fill});
    filter->TextFormIsLfOnly = lfOnly ? LfOnlyForm : DosForm;
    BlockRunStats stats;
    const std::string out = RunInBlocks(*filter, input, bufSize, &stats);
    FUZZ_CHECK(stats.ContractMet, "a pass left InPos or OutCount past the buffers, or took nothing");
    FUZZ_CHECK(stats.BytesTaken == input.size(), "%zu of %zu input bytes taken", stats.BytesTaken,
               input.size());
    const std::string difference =
        Difference(out, RefillModel(input, lineLength, indent, utf8, lfOnly, bufSize, fill));
    FUZZ_CHECK(difference.empty(), "%s", difference.c_str());
    return 0;
}
