#include "engine/BlockFilter.h"

#include <algorithm>
#include <cstring>

#include "common/Globals.h"
#include "dos/DosErrors.h"
#include "engine/LetterTally.h"
#include "platform/services/CommandLine.h"
#include "platform/services/FileLayer.h"
#include "platform/services/HeapServices.h"
#include "screen/Alerts.h"

void BlockFilter::Init() {
    if (!TakeBuffers()) return;
    ClearNames(Names);
    SelectInput(Names);
    if (!EscPressed) SelectOutput(Names);
}

bool BlockFilter::TakeBuffers() {
    // Half the largest free block each, so that both buffers can come from it; 65535 keeps
    // every count of a block within the 16 bits the DOS read and write calls take in CX.
    const int32_t largestBytes = std::max<int32_t>(HeapMaxAvail(), 0);
    BufSize = static_cast<uint16_t>(std::min<int32_t>(largestBytes / 2, MaxBufSizeBytes));
    InBuf = nullptr;
    OutBuf = nullptr;
    if (BufSize < MinBufSizeBytes) {
        // Buffers this small could not move a whole line; taken as a refusal.
        Status = StatusOutOfMemory;
        return false;
    }
    InBuf = static_cast<uint8_t*>(CheckedAlloc(BufSize));
    OutBuf = static_cast<uint8_t*>(CheckedAlloc(BufSize));
    if (InBuf == nullptr || OutBuf == nullptr) {
        // One buffer alone is no use: give the granted one back, so that nothing later
        // can reach half a pair.
        if (InBuf != nullptr) HeapFree(InBuf, BufSize);
        if (OutBuf != nullptr) HeapFree(OutBuf, BufSize);
        InBuf = nullptr;
        OutBuf = nullptr;
        Status = StatusOutOfMemory;
        return false;
    }
    return true;
}

namespace {

// The run's input and output files; a failure is reported as it happens and stops the loop.
// The letters among the bytes read are counted into letters, when given.
class FileStream final : public BlockStream {
public:
    explicit FileStream(LetterTally* letters) : Letters(letters) {}

    bool Read(uint8_t* block, uint16_t count, uint16_t& bytesRead) override {
        BlockReadFile(InFile, block, count, bytesRead);
        if (Letters != nullptr) Letters->Add(block, bytesRead);
        IoCheck();
        return Status == 0;
    }
    bool Write(const uint8_t* bytes, uint16_t count) override {
        BlockWriteFile(OutFile, bytes, count);
        IoCheck();
        return Status == 0;
    }

private:
    LetterTally* Letters;
};

}  // namespace

void BlockFilter::Run() {
    if (!HasBuffers()) return;
    // Read as UTF-8, the text keeps its letters, and the filter counts the bytes that are
    // not UTF-8 it drops; otherwise every byte from 128 up is dropped, the letters too.
    LetterTally letters;
    FileStream files(TheRunOptions().Utf8 ? nullptr : &letters);
    NotUtf8Bytes = 0;
    Stream(files);
    NoteDropped(InFile, {letters.Letters(), NotUtf8Bytes});
}

void BlockFilter::Stream(BlockStream& stream) {
    InPos = 0;
    ReadSize = BufSize;
    bool lastPass = false;
    do {
        OutCount = 0;
        BytesRead = 0;
        const bool read = stream.Read(InBuf + InPos, ReadSize, BytesRead);
        // Zero bytes behind the data, so that a ProcessBlock scanning to BufSize meets only
        // bytes it drops. Only what the read left unfilled is cleared: the rest it has just
        // overwritten, and a failed read delivers nothing that is processed.
        std::memset(InBuf + InPos + BytesRead, 0, ReadSize - BytesRead);
        // A short read is the input's end.
        lastPass = BytesRead < ReadSize;
        if (InPos != 0) {
            BytesRead = static_cast<uint16_t>(BytesRead + InPos);
            InPos = 0;
        }
        if (!read) return;
        ProcessBlock();
        if (!stream.Write(OutBuf, OutCount)) return;
        if (InPos < BytesRead) {
            const auto tailBytes = static_cast<uint16_t>(BytesRead - InPos);
            std::memmove(InBuf, InBuf + InPos, tailBytes);
            InPos = tailBytes;
            ReadSize = static_cast<uint16_t>(BufSize - InPos);
            lastPass = false;
        } else {
            ReadSize = BufSize;
            InPos = 0;
        }
    } while (!lastPass);

    // The input is used up; what the filter still holds goes out behind the last block.
    for (;;) {
        OutCount = 0;
        const bool more = FlushPending();
        // A write of 0 bytes would make DOS cut the file at its position: skip it.
        if (OutCount > 0 && !stream.Write(OutBuf, OutCount)) return;
        if (!more || OutCount == 0) break;
    }
}

void BlockFilter::Done() {
    CloseFiles();
    if (InBuf != nullptr) HeapFree(InBuf, BufSize);
    if (OutBuf != nullptr) HeapFree(OutBuf, BufSize);
    InBuf = nullptr;
    OutBuf = nullptr;
}
