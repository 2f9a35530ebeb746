#pragma once
// The text's own sentence spacing. A sentence ends in a word that ends in '.', '!' or '?',
// followed by none or more closing marks; a text that puts two blanks behind such a word
// inside a line in its first block has its lines that end a sentence joined to the next
// with two blanks, so that the spacing stays the same where a line ended. The blanks where
// a line is broken are dropped, as ever.

#include <cstdint>

// The text's tab, which the refill reads as a blank (and, before a line's text, as the
// blanks to the next stop).
inline constexpr uint8_t RefillTab = 9;

class RefillSentences {
public:
    // Whether count bytes of text space their sentences with two blanks.
    static bool SpacesSentences(const uint8_t* text, uint32_t count);

    // The spacing told from the input's first block; later blocks leave it as it is.
    void FirstBlock(const uint8_t* text, uint32_t count) {
        if (Known) return;
        Known = true;
        Spaced = SpacesSentences(text, count);
    }
    // The text spaces its sentences so: only then is a line's last word looked at.
    bool Spacing() const { return Spaced; }
    // A line's text begins: no word of it read yet.
    void LineBegins() {
        LastWordEnds = false;
        AfterBlank = true;
    }
    // Printable ASCII of the line: what counts is the run's last word, and whether blanks
    // follow it.
    void Track(const uint8_t* text, uint32_t count);
    // A character from 128 up: a closing mark goes on with the word before it; any other
    // character ends no sentence.
    void TrackChar(const uint8_t* bytes, uint32_t count);
    // The input line ended: the blanks that join it to the next line's text, two behind a
    // sentence's end where the text spaces its sentences so.
    void LineEnds() { Join = Spaced && LastWordEnds ? 2 : 1; }
    uint32_t JoinBlanks() const { return Join; }

private:
    bool Known = false;
    bool Spaced = false;
    bool LastWordEnds = false;
    bool AfterBlank = true;
    uint32_t Join = 1;
};
