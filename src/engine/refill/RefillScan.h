#pragma once
// The refill's way through the input block: where lines end in either text form, runs of
// clean text found a chunk at a time, the character at a place with the bytes the mode
// drops passed over, and each line's head (quote marks, leading blanks and what may be a
// list mark or a comment mark) read byte by byte.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/Blank.h"
#include "common/LineEnds.h"

#include "engine/refill/LineFill.h"
#include "engine/refill/RefillSentences.h"
#include "engine/reflow/ScanPaths.h"
#include "engine/reflow/Utf8Chars.h"

class RefillScan {
public:
    // A list mark's number has at most this many digits.
    static constexpr uint32_t MaxMarkDigits = 9;
    // The text's tab and quote mark, as the refill reads them.
    static constexpr uint8_t Tab = RefillTab;
    static constexpr uint8_t Quote = '>';
    // What PeekChar gives where no character is: the line ends, or the block ends before
    // it can be told.
    static constexpr int LineEndChar = -1;
    static constexpr int BlockEndChar = -2;

    // What the line's head has read: its prefix and blanks only, a list mark's digits or
    // symbol, a list mark with the blanks behind it, or a run of one comment character.
    enum class HeadState : uint8_t { None = 0, Digits = 1, Symbol = 2, Blanks = 3, Comment = 4 };
    enum class HeadResult : uint8_t { Taken = 0, Wait = 1, Empty = 2, Complete = 3 };

    // The start of the line being read: its prefix (quote marks, or a comment mark with
    // the blanks before it), the blanks behind it and the bytes that may make a list mark or
    // a comment mark, which are the line's first text until they prove to be one.
    struct LineHead {
        std::array<uint8_t, MaxPrefixBytes> Prefix{};  // up to and with the last '>' or the mark
        uint32_t PrefixBytes = 0;
        uint32_t Depth = 0;
        bool Comment = false;  // the prefix is a comment mark's
        uint32_t Blanks = 0;
        bool SeenAny = false;
        HeadState State = HeadState::None;
        std::array<uint8_t, MaxMarkDigits + 1 + MaxLeadBlanks> Text{};
        uint32_t TextBytes = 0;
        // The one blank behind the last '>' or the comment mark belongs to the prefix.
        bool PrefixBlank() const { return PrefixBytes > 0 && Blanks > 0; }
        uint32_t LeadingBlanks() const { return Blanks - (PrefixBlank() ? 1 : 0); }
        // A new line's head: the bytes of the two arrays are never read past the counts.
        void Restart() {
            PrefixBytes = Depth = Blanks = TextBytes = 0;
            SeenAny = Comment = false;
            State = HeadState::None;
        }
    };

    // The block the next calls read: its bytes up to bytes of a buffer of size, its text
    // form, and where the bytes that are not UTF-8 among those passed over are counted.
    void Bind(const uint8_t* in, uint32_t bytes, uint32_t size, bool lfOnly, uint64_t* notUtf8) {
        In = in;
        Bytes = bytes;
        Size = size;
        LfOnly = lfOnly;
        NotUtf8 = notUtf8;
    }
    void Setup(bool utf8) { Utf8Text = utf8; }
    // The scan of clean runs: the widest this processor has unless the refill chooses another.
    void ChooseScan(ScanPath path) { Path = path; }
    const uint8_t* Text() const { return In; }
    uint32_t End() const { return Bytes; }
    bool LfOnlyText() const { return LfOnly; }
    bool Utf8() const { return Utf8Text; }

    // The line end's bytes at the CR at pos; 0 when the CR ends no line (a CR of LF-only
    // text's own); -1 when the block ends before it can be told.
    int LineEndAt(uint32_t pos) const;
    // The printable ASCII bytes from pos on, up to end.
    uint32_t CleanRun(uint32_t pos, uint32_t end) const;
    // The line that begins at pos is text from its first byte: it begins with a letter (or
    // another byte that begins nothing a head reads), or it is empty. In DOS text the LF
    // of the line end before comes first, and is dropped.
    bool PlainLineAt(uint32_t pos) const;
    // From pos, blanks blanks before end and then a byte that begins no head.
    bool BlanksThenPlain(uint32_t pos, uint32_t end, uint32_t blanks) const;
    // The passed character at pos, the dropped bytes before it passed over: its first byte,
    // or LineEndChar, or BlockEndChar where the block ends before it is told. The bytes
    // passed over that are no UTF-8 are counted when count says so.
    int PeekChar(uint32_t& pos, bool count = false) const;
    void SkipChar(uint32_t& pos) const;
    // Passes over the bytes the mode drops at a line's start; false when the block ends
    // first.
    bool PassDropped(uint32_t& pos) const;
    // The character from 128 up at pos, read as UTF-8, and the count of bytes that are no
    // UTF-8 for one passed over.
    Utf8::Char NextChar(uint32_t pos) const { return Utf8::NextChar(In + pos, Size - pos); }
    void CountPassed(const Utf8::Char& ch) const { *NotUtf8 += ch.NotUtf8(); }

    // One byte of the line's head at pos; inBlockComment makes a '*' a comment mark.
    HeadResult HeadByte(LineHead& head, uint32_t& pos, bool inBlockComment) const;
    // A comment mark that ends the line makes an empty comment line.
    static void CommentMarkEndsLine(LineHead& head);
    // The characters a comment mark is a run of (a '*' only inside a block comment), and
    // how long a run must be to make one.
    static bool IsCommentMark(int c, bool inBlockComment) {
        return c == '#' || c == ';' || c == '%' || c == '/' || c == '-' || (c == '*' && inBlockComment);
    }
    static uint32_t LeastCommentMark(int c) { return c == '/' || c == '-' ? 2 : 1; }

private:
    static HeadResult HeadPrintable(LineHead& head, uint32_t& pos, uint8_t c, bool inBlockComment);
    // The head before any mark: blanks, quote marks, or the first byte of a mark.
    static HeadResult HeadBeforeMark(LineHead& head, uint32_t& pos, uint8_t c, bool inBlockComment);
    // A byte of what may be a mark goes to the head's text.
    static HeadResult AddHeadText(LineHead& head, uint32_t& pos, uint8_t byte, HeadState next);
    // A tab among the blanks and quote marks before the line's text: to the next stop.
    static void TabStop(LineHead& head);
    // Whether c may begin or go on with a comment mark here, and whether the run read so
    // far is one.
    static bool BeginsCommentMark(const LineHead& head, uint8_t c, bool inBlockComment);
    static bool CommentMarkComplete(const LineHead& head);
    // The comment mark read becomes the prefix, with the blanks before it; false when the
    // prefix has no room for them, and the mark is text.
    static bool TakeCommentPrefix(LineHead& head);

    const uint8_t* In = nullptr;
    uint32_t Bytes = 0;
    uint32_t Size = 0;
    bool LfOnly = false;
    bool Utf8Text = false;
    ScanPath Path = BestScanPath();
    uint64_t* NotUtf8 = nullptr;
};

namespace RefillText {

// The printable bytes that begin nothing a line's head reads (a prefix, a blank run, a list
// mark, a comment mark) nor a line kept as it is: a line that begins with one is text from
// its first byte, as most lines of prose are.
constexpr std::array<bool, 128> PlainStarts = [] {
    std::array<bool, 128> plain{};
    for (int c = Blank + 1; c < 127; ++c) plain[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view(">-*+#/;%`~|=_0123456789"))
        plain[static_cast<unsigned char>(c)] = false;
    return plain;
}();

inline bool PlainStart(uint8_t c) { return c < 128 && PlainStarts[c]; }

}  // namespace RefillText

// Asked of every line: inline where the refill reads its lines.
inline int RefillScan::LineEndAt(uint32_t pos) const {
    if (!LfOnly) return 1;
    // The file layer hands LF-only text's line ends as CR LF: the LF may lie in the next block.
    if (pos + 1 >= Size) return -1;
    return In[pos + 1] == Lf ? 2 : 0;
}

inline bool RefillScan::PlainLineAt(uint32_t pos) const {
    const uint32_t at = In[pos] == Lf && !LfOnly && pos + 1 < Bytes ? pos + 1 : pos;
    return RefillText::PlainStart(In[at]) || (In[at] == Cr && LineEndAt(at) > 0);
}

inline bool RefillScan::BlanksThenPlain(uint32_t pos, uint32_t end, uint32_t blanks) const {
    if (pos + blanks >= end) return false;
    for (uint32_t at = pos; at < pos + blanks; ++at) {
        if (In[at] != Blank) return false;
    }
    return RefillText::PlainStart(In[pos + blanks]);
}
