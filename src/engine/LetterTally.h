#pragma once
// A count of the UTF-8 letters (well-formed sequences of two to four bytes) in the blocks
// the run reads: unless the text is read as UTF-8, every byte from 128 up is dropped, so
// these are the letters the output lacks. A sequence may lie across two blocks: what is
// still owed of it is remembered.

#include <cstddef>
#include <cstdint>

class LetterTally {
public:
    void Add(const uint8_t* bytes, std::size_t size);
    uint64_t Letters() const { return Count; }

private:
    void Take(uint8_t byte);

    uint64_t Count = 0;
    uint8_t LeadByte = 0;  // the lead byte of the sequence begun, which tells what its second may be
    uint8_t Owed = 0;      // continuation bytes still to come for it
};
