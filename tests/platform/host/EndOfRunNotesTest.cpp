// The lines after the run: where a kept output is (both kinds, and a host path that holds
// bytes a terminal would take as a sequence), and how many letters the output lacks.
#include "platform/host/EndOfRunNotes.h"

#include <gtest/gtest.h>

namespace {

// The braces of a row fill KeptOutput in order, and the rows that stop after three values leave
// the fourth at its default.
TEST(EndOfRunNotes, AKeptOutputNamesBothFilesAndShowsNoControlByte) {
    struct Case {
        KeptOutput Kept;
        std::string Line;
    };
    // The flags pick the wording: with the third false the old file is kept as it was, with it
    // true the output could not take the name, and the fourth, true in the last row alone, leaves
    // no second path to print. ESC, BEL, the line end and 0x7F each become one "?", while both
    // bytes of the accented letter pass.
    const Case cases[] = {
        {{"/home/me/notes.out", "/home/me/.notes.out.kelvo-abc123", false},
         "kelvo: /home/me/notes.out is kept as it was; the incomplete new output is /home/me/.notes.out.kelvo-abc123"},
        {{"/home/me/new.out", "/home/me/.new.out.kelvo-abc123", true},
         "kelvo: the output could not take the name /home/me/new.out; it is /home/me/.new.out.kelvo-abc123"},
        {{"/tmp/\x1b]2;x\a\n/n\x7f.out", "/tmp/\x1b]2;x\a\n/.n\x7f.out.kelvo-abc123", false},
         "kelvo: /tmp/?]2;x?"
         "?/n?.out is kept as it was; the incomplete new output is /tmp/?]2;x?"
         "?/.n?.out.kelvo-abc123"},
        {{"/tmp/caf\xc3\xa9.out", "/tmp/.caf\xc3\xa9.out.kelvo-abc123", true},
         "kelvo: the output could not take the name /tmp/caf\xc3\xa9.out; it is /tmp/.caf\xc3\xa9.out.kelvo-abc123"},
        {{"/home/me/dd/out.txt", "", false, true},
         "kelvo: the folder of /home/me/dd/out.txt was removed during the run; the new output went with it"},
    };
    // The whole line is compared, so it must come without a line end.
    for (const Case& c : cases) EXPECT_EQ(KeptOutputLine(c.Kept), c.Line);
}

TEST(EndOfRunNotes, DroppedLettersAreCounted) {
    // Nothing dropped gives no line at all, not a count of 0.
    EXPECT_EQ(DroppedLettersLine(0), "");
    EXPECT_EQ(
        DroppedLettersLine(1),
        "kelvo: 1 UTF-8 letter was dropped: bytes from 128 up do not pass, so the output holds ASCII only; --utf8 keeps them");
    // Only the number and "letters were" differ from the line for one.
    EXPECT_EQ(
        DroppedLettersLine(12),
        "kelvo: 12 UTF-8 letters were dropped: bytes from 128 up do not pass, so the output holds ASCII only; --utf8 keeps them");
}

}  // namespace
