/*
 * Holds one fill of each kind and passes every call but the choice of scan to the one that Setup
 * picked, so the caller need not know which is at work. Setup comes first, then Bind gives the
 * output for a pass and Drain puts out what an earlier pass left. Text, line ends and joins then
 * go to that same fill, which alone holds the paragraph's state.
 */
#pragma once
// The refill's fill in force, as the run asks for it: the even fill (or, with no line
// length, the unwrap), or the line fill's first fit. Both take the same calls.

#include <cstdint>

#include "common/JoinFill.h"
#include "engine/refill/EvenFill.h"
#include "engine/refill/LineFill.h"
#include "engine/reflow/ScanPaths.h"

class LineFills {
public:
    void Setup(int16_t lineLength, bool utf8, JoinFill fill) {
        First = fill == JoinFill::Greedy;
        if (First) {
            Greedy.Setup(lineLength, utf8);
        } else {
            // Zero means no line length to the even fill alone; the line fill would raise it to 1.
            Even.Setup(fill == JoinFill::Unwrap ? int16_t{0} : lineLength, utf8);
        }
    }
    // Both fills take the path, so the choice holds whichever one Setup picks.
    void ChooseScan(ScanPath path) {
        Greedy.ChooseScan(path);
        Even.ChooseScan(path);
    }
    void Bind(uint8_t* out, uint16_t* outCount, uint16_t outSize) {
        if (First) {
            Greedy.Bind(out, outCount, outSize);
        } else {
            Even.Bind(out, outCount, outSize);
        }
    }
    bool Drain() { return First ? Greedy.Drain() : Even.Drain(); }
    void StartParagraph(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
        if (First) {
            Greedy.StartParagraph(prefix, prefixBytes, blanks);
        } else {
            Even.StartParagraph(prefix, prefixBytes, blanks);
        }
    }
    void SetContinuation(const uint8_t* prefix, uint32_t prefixBytes, uint32_t blanks) {
        if (First) {
            Greedy.SetContinuation(prefix, prefixBytes, blanks);
        } else {
            Even.SetContinuation(prefix, prefixBytes, blanks);
        }
    }
    // A count below the one given means that output waits: the caller drains, then feeds the rest
    // from there.
    uint32_t Feed(const uint8_t* text, uint32_t count) {
        return First ? Greedy.Feed(text, count) : Even.Feed(text, count);
    }
    uint32_t FeedAscii(const uint8_t* text, uint32_t count) {
        return First ? Greedy.FeedAscii(text, count) : Even.FeedAscii(text, count);
    }
    void EndInputLine() {
        if (First) {
            Greedy.EndInputLine();
        } else {
            Even.EndInputLine();
        }
    }
    // Comes after EndInputLine, never before it: in both fills that call would drop the blanks
    // joined here.
    void JoinBlanks(uint32_t count) {
        if (First) {
            Greedy.JoinBlanks(count);
        } else {
            Even.JoinBlanks(count);
        }
    }
    void GlueNextWord() {
        if (First) {
            Greedy.GlueNextWord();
        } else {
            Even.GlueNextWord();
        }
    }
    void FinishLine() {
        if (First) {
            Greedy.FinishLine();
        } else {
            Even.FinishLine();
        }
    }
    void EmitLine(const uint8_t* bytes, uint32_t count) {
        if (First) {
            Greedy.EmitLine(bytes, count);
        } else {
            Even.EmitLine(bytes, count);
        }
    }
    uint32_t EmitRun(const uint8_t* bytes, uint32_t count) {
        return First ? Greedy.EmitRun(bytes, count) : Even.EmitRun(bytes, count);
    }

private:
    // Changed by Setup alone; a change in mid-paragraph would leave the text gathered behind in
    // the other fill.
    bool First = false;
    LineFill Greedy;
    EvenFill Even;
};
