#pragma once
// Names as DOS sees them: upper-case 8.3 short names, the short alias this machine gives a
// host name that is not one, the 11-character FCB form that find-first matches a pattern
// in, and the packed date and time of a directory entry.

#include <array>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "common/AsciiCase.h"
#include "common/PString.h"
#include "platform/dosfs/DosTypes.h"

// DOS upper-cases a..z only; other bytes are left to the country table, which this
// machine does not have.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// DOS takes "README." as README: a trailing dot after a name without an extension only
// says that there is none.
std::string_view WithoutEmptyExtension(std::string_view name);

// A byte DOS takes in a file name once upper-cased: letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~. Blanks, control and non-ASCII bytes are refused here
// so that such host names always get an alias.
bool IsDosNameChar(char c);
// True when upperName is a valid 8.3 name: 1..8 name characters, optionally a dot and
// 1..3 extension characters.
bool IsShortName(std::string_view upperName);

// The pieces an alias is made of: the host name's base and its last extension, cut to
// 8 and 3 DOS characters.
struct AliasParts {
    PString<8> Base;
    PString<3> Ext;
};
AliasParts AliasPartsOf(std::string_view hostName);
// BASE~N.EXT, the base cut so that the name part stays within 8 characters.
EntryNameStr FormatAlias(const AliasParts& parts, uint32_t number);

// A name or a pattern in FCB form: the name padded with blanks to 8, the extension to 3.
using FcbName = std::array<char, 11>;
// DOS's parse of a search pattern: upper-cased, "*" fills the rest of its field with "?",
// characters after a "*" in the same field are ignored, and so is anything after a
// second dot.
FcbName FcbPattern(std::string_view pattern);
// The FCB form of a short name, or of the "." and ".." entries.
FcbName FcbForm(std::string_view shortName);
// "?" matches any one position, the padding blank included.
bool FcbMatches(const FcbName& pattern, const FcbName& name);

struct DosStamp {
    uint16_t Date;
    uint16_t Time;
};
// The modification time in local time, clamped to the range a DOS date can hold,
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
DosStamp DosStampOf(std::time_t modified);
