// A host name as the screen shows it, and the DOS state's call that gives it for a DOS name.
#include "platform/dosfs/HostNameText.h"

#include <string>

#include "DosTestFiles.h"

TEST(HostNameText, LettersCodePage437HasStayAndEverythingElseIsAQuestionMark) {
    struct Case {
        const char* Host;
        const char* Shown;
    };
    const Case cases[] = {
        {"Notes 2024 (draft).txt", "Notes 2024 (draft).txt"},
        {"caf\xC3\xA9.txt", "caf\x82.txt"},  // e acute
        {"Stra\xC3\x9F"
         "e",
         "Stra\xE1"
         "e"},                                 // sharp s
        {"\xCE\xA9mega", "\xEAmega"},          // Greek capital omega
        {"\xC3\x91u\xC3\xB1o", "\xA5u\xA4o"},  // N and n tilde
        {"\xE2\x82\xAC"
         "5",
         "?5"},                       // the euro sign: not in the code page
        {"\xE2\x94\x80", "?"},        // a line the code page draws, no letter
        {"\xE4\xB8\xAD", "?"},        // a letter the code page lacks
        {"\xF0\x9F\x98\x80!", "?!"},  // four bytes, one character
        // Control bytes and sequences a terminal would act on.
        {"evil\x1b[2J\x07.txt", "evil?[2J?.txt"},
        {"\x7f\t\r\n", "????"},
        {"\xC2\x9B"
         "31m",
         "?31m"},  // the one-character CSI
        // Bytes that are no UTF-8, a question mark each.
        {"\xFF\xFE", "??"},
        {"\xC3", "?"},  // cut short
        {"\xC3(", "?("},
        {"\xC0\xAF", "??"},  // an overlong "/"
        {"\xE0\x80\xAF", "???"},
        {"\xED\xA0\x80", "???"},       // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(HostNameForScreen(c.Host).View(), c.Shown) << c.Host;
}

TEST(HostNameText, ALongNameIsCutToSixtyFourCharactersEndingInDots) {
    const std::string full(64, 'a');
    EXPECT_EQ(HostNameForScreen(full).View(), full);
    EXPECT_EQ(HostNameForScreen(full + "b").View(), std::string(61, 'a') + "...");
    // Characters are counted, not bytes.
    std::string accented;
    for (int i = 0; i < 64; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(HostNameForScreen(accented).View(), std::string(64, '\x82'));
    EXPECT_EQ(HostNameForScreen(accented + "\xC3\xA9").View(), std::string(61, '\x82') + "...");
}

TEST_F(DosFilesTest, TheHostNameOfADosNameIsTheEntryItStandsFor) {
    Root.Write("longfilenameB.txt");
    Root.Write("sub/notes.txt");
    Root.Write("sub/evil\x1b]0;title\x07");
    struct Case {
        const char* Dos;
        const char* Shown;
    };
    const Case cases[] = {
        {"LONG~W2U.TXT", "longfilenameB.txt"},           // by its alias
        {"c:\\LONGFILENAMEB.TXT", "longfilenameB.txt"},  // by its host name in any case
        {"C:\\SUB\\NOTES.TXT", "notes.txt"},
        {"C:\\SUB", "sub"},
        {"C:\\SUB\\EVIL~GW7", "evil?]0;title?"},
        {"C:\\SUB\\", ""},  // no entry: a directory as such
        {"C:\\MISSING.TXT", ""},
        {"C:\\MISSING\\NOTES.TXT", ""},
        {"A:\\NOTES.TXT", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DosHostName(c.Dos).View(), c.Shown) << c.Dos;
}
