#pragma once
// The LF-only text form, converted in the one copy that moves the bytes between the host
// and the program's block: a read gives each LF that no CR precedes as CR LF, a write puts
// each CR LF down as LF, so the program sees and makes the CR LF text it knows, and a CR
// of the file itself stays a lone CR either way. Each side keeps what a block's edge cuts
// off: the CR of a lone LF that filled the block (its LF is owed to the next read), and a
// CR that ended a written block (whether it ends a line end shows only in the next).

#include <cstddef>
#include <cstdint>

struct LfReading {
    bool CrBefore = false;  // the last host byte taken was a CR
    bool LfOwed = false;    // the CR of a lone LF was given, its LF not yet
};

struct LfWriting {
    bool CrHeld = false;  // the program's last byte was a CR, not yet put down
};

struct LfCopy {
    std::size_t Taken = 0;  // bytes of the source used
    std::size_t Given = 0;  // bytes placed at the destination
};

// How the bulk of the bytes is taken: a byte at a time, or 64 bytes a step with SSE2 or
// AVX2 vectors, or with one AVX-512 vector and its byte compress and expand. Every way
// gives the same bytes; the best the processor runs is the
// default, and a test runs each.
enum class LfSteps : uint8_t { Bytes = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };
bool LfStepsRun(LfSteps steps);
LfSteps BestLfSteps();

// Host bytes to the program's, until the source is used up or the room is full. An LF owed
// comes first, and needs no source.
LfCopy SpreadLfText(const char* from, std::size_t size, char* to, std::size_t room, LfReading& state,
                    LfSteps steps = BestLfSteps());
// The program's bytes to the host's, until the source is used up or the room is full. A CR
// that ends the source is taken and held; room for size + 1 bytes always takes it all.
LfCopy PackLfText(const char* from, std::size_t size, char* to, std::size_t room, LfWriting& state,
                  LfSteps steps = BestLfSteps());
