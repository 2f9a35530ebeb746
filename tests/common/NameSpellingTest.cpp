// A name made after another: the other's base as it is spelt, and the new extension in the
// case the other's letters show.
#include "common/NameSpelling.h"

#include <gtest/gtest.h>

namespace {

TEST(NameSpelling, TheBaseIsKeptAndTheExtensionTakesTheModelsCase) {
    struct Case {
        const char* Model;
        const char* Made;  // after the model, with ".OUT"
    };
    const Case cases[] = {
        {"Notes.txt", "Notes.out"},
        {"BSD.TXT", "BSD.OUT"},
        {"notes", "notes.out"},
        {"notes.TXT", "notes.OUT"},  // the extension decides, not the base
        {"NOTES.txt", "NOTES.out"},
        {"Notes.Txt", "Notes.out"},             // mixed: lower case, the host's custom
        {"README", "README.OUT"},               // no extension: the base decides
        {"DATA.123", "DATA.OUT"},               // an extension without letters: so does the base
        {"2024.123", "2024.out"},               // no letter anywhere
        {"notes.", "notes.out"},                // an empty extension
        {"archive.tar.gz", "archive.tar.out"},  // only the last extension goes
        {"meeting-notes-jan.txt", "meeting-notes-jan.out"},
        {"MINUTES MAY.TXT", "MINUTES MAY.OUT"},
        {"R\xC3\xA9SUM\xC3\xA9.TXT", "R\xC3\xA9SUM\xC3\xA9.OUT"},  // only A..Z and a..z have a case
        {"\xE6\x97\xA5\xE8\xA8\x98.txt", "\xE6\x97\xA5\xE8\xA8\x98.out"},
        {"\xE6\x97\xA5\xE8\xA8\x98.TXT", "\xE6\x97\xA5\xE8\xA8\x98.OUT"},
        {"\xE6\x97\xA5\xE8\xA8\x98", "\xE6\x97\xA5\xE8\xA8\x98.out"},
    };
    for (const Case& c : cases) EXPECT_EQ(SpelledAfter(c.Model, ".OUT"), c.Made) << c.Model;
    EXPECT_EQ(SpelledAfter("Notes.txt", ".$$$"), "Notes.$$$");
}

}  // namespace
