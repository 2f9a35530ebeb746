#pragma once
// Names as DOS sees them: upper-case 8.3 short names, the short aliases this machine gives
// a host name that is not one, the 11-character FCB form that find-first matches a pattern
// in, and the packed date and time of a directory entry.

#include <array>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "common/AsciiCase.h"
#include "common/PString.h"
#include "platform/services/DosTypes.h"

// DOS takes "README." as README: a trailing dot after a name without an extension only
// says that there is none.
std::string_view WithoutEmptyExtension(std::string_view name);

// A byte DOS takes in a file name once upper-cased: letters (code page 437's from 128 up
// too), digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~. Blanks, control bytes and the code
// page's lines and signs are refused here so that such host names always get an alias.
bool IsDosNameChar(char c);
// True when upperName is a valid 8.3 name: 1..8 name characters, optionally a dot and
// 1..3 extension characters.
bool IsShortName(std::string_view upperName);
// The 8.3 name a host name stands as: its DOS form upper-cased as DOS does (a..z only), when
// that is a valid 8.3 name; false otherwise.
bool ShortNameOf(std::string_view hostName, EntryNameStr& shortName);
// False for a name DOS would refuse to create: wildcards, characters that end or divide a
// path, and control bytes.
bool IsCreatableName(std::string_view name);
// A name whose base is empty (".OUT", "..OUT"; "." and ".." aside): DOS has no such name,
// and on the host it would be a hidden file.
bool HasEmptyBase(std::string_view name);

// The pieces an alias is made of: the host name's base and its last extension, cut to
// 8 and 3 DOS characters.
struct AliasParts {
    PString<8> Base;
    PString<3> Ext;
};
AliasParts AliasPartsOf(std::string_view hostName);

// The alias a host name asks for at its choice-th try. Choice 0, the alias it has wherever
// no other name claims it first, is BASE~XYZ.EXT: up to four characters of the base, a
// tilde, then three digits and letters from a fixed hash of the whole host name. It thus
// depends on that name alone, in every run and whatever else its directory holds, and a
// name used once (in a script, a default output name) goes on meaning the same file. Each
// later choice is the name's next hash; every few choices the base gives up one more
// character to the hash, so that any number of names sharing their first letters and
// extension find room.
EntryNameStr AliasOf(std::string_view hostName, uint32_t choice);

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
