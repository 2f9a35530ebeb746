#include "platform/dosfs/DosNames.h"

#include <algorithm>

#include "common/CodePage437.h"
#include "platform/dosfs/NameCodePage.h"

std::string_view WithoutEmptyExtension(std::string_view name) {
    if (name.size() > 1 && name.back() == '.' &&
        name.substr(0, name.size() - 1).find('.') == std::string_view::npos) {
        name.remove_suffix(1);
    }
    return name;
}

bool IsDosNameChar(char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (IsCp437Letter(static_cast<uint8_t>(c))) return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool IsShortName(std::string_view upperName) {
    const std::size_t dot = upperName.find('.');
    const std::string_view base = upperName.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : upperName.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    return std::all_of(base.begin(), base.end(), IsDosNameChar) &&
           std::all_of(ext.begin(), ext.end(), IsDosNameChar);
}

bool ShortNameOf(std::string_view hostName, EntryNameStr& shortName) {
    // A host name of more than 12 characters is no 8.3 name; one of a letter from 128 up
    // takes two UTF-8 bytes.
    char dos[12];
    const std::size_t length = DosSpellingOf(hostName, dos);
    if (length == NoDosSpelling) return false;
    std::transform(dos, dos + length, dos, UpperAscii);
    const std::string_view name(dos, length);
    if (!IsShortName(name)) return false;
    shortName = name;
    return true;
}

bool IsCreatableName(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == 127 ||
               std::string_view("*?\"<>|:").find(c) != std::string_view::npos;
    });
}

bool HasEmptyBase(std::string_view name) {
    return !name.empty() && name.front() == '.' && name != "." && name != "..";
}

namespace {

// Blanks and dots vanish from an alias, so that "my notes.txt" reads as MYNO~XYZ.TXT and
// the words of the long name stay recognisable; a letter code page 437 has is kept as its
// code, and any other character DOS would refuse becomes one "_" (each byte that is no
// UTF-8 one too).
template <std::size_t N>
void AppendAliasChars(PString<N>& field, std::string_view hostPart) {
    while (!hostPart.empty() && field.Length() < N) {
        char32_t character = 0;
        const std::size_t taken = DecodeUtf8(hostPart, character);
        hostPart.remove_prefix(taken == 0 ? 1 : taken);
        if (taken == 1 && (character == ' ' || character == '.')) continue;
        const char c = taken == 1   ? UpperAscii(static_cast<char>(character))
                       : taken == 0 ? '_'
                                    : static_cast<char>(Cp437LetterOf(character));
        field.Append(c != 0 && IsDosNameChar(c) ? c : '_');
    }
}

}  // namespace

AliasParts AliasPartsOf(std::string_view hostName) {
    // Leading dots mark a hidden host file, not an extension.
    while (!hostName.empty() && hostName.front() == '.') hostName.remove_prefix(1);
    const std::size_t lastDot = hostName.rfind('.');
    AliasParts parts;
    if (lastDot == std::string_view::npos) {
        AppendAliasChars(parts.Base, hostName);
    } else {
        AppendAliasChars(parts.Base, hostName.substr(0, lastDot));
        AppendAliasChars(parts.Ext, hostName.substr(lastDot + 1));
    }
    if (parts.Base.Empty()) parts.Base = "_";
    return parts;
}

namespace {

// FNV-1a in 64 bits, written out here: the standard library's hash may differ from one
// build to the next, and an alias must not.
constexpr uint64_t FnvOffset = 0xCBF29CE484222325u;
constexpr uint64_t FnvPrime = 0x100000001B3u;

constexpr uint64_t Fnv1a(std::string_view bytes, uint64_t hash = FnvOffset) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= FnvPrime;
    }
    return hash;
}

static_assert(Fnv1a("") == 0xCBF29CE484222325u && Fnv1a("a") == 0xAF63DC4C8601EC8Cu &&
              Fnv1a("foobar") == 0x85944171F73967E8u);

// The characters after the tilde: digits and letters, all of them valid in a DOS name.
constexpr std::string_view TailChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t FirstTailWidth = 3;  // four characters of the base are left
constexpr std::size_t LastTailWidth = 7;   // none are
constexpr uint32_t ChoicesPerWidth = 8;
constexpr uint32_t LastWidthChoice = (LastTailWidth - FirstTailWidth) * ChoicesPerWidth;

constexpr uint64_t TailValues(std::size_t width) {
    uint64_t count = 1;
    for (std::size_t i = 0; i < width; ++i) count *= TailChars.size();
    return count;
}

// The name's hash for choice 0, and for a later choice that hash carried on over the
// choice's number. Folded, so that the high bits, which the multiplication mixes best,
// reach the low ones the tail is taken from.
uint64_t ChoiceHash(std::string_view hostName, uint32_t choice) {
    uint64_t hash = Fnv1a(hostName);
    if (choice > 0) {
        const char number[4] = {static_cast<char>(choice), static_cast<char>(choice >> 8),
                                static_cast<char>(choice >> 16), static_cast<char>(choice >> 24)};
        hash = Fnv1a(std::string_view(number, sizeof number), hash);
    }
    return hash ^ (hash >> 32);
}

}  // namespace

EntryNameStr AliasOf(std::string_view hostName, uint32_t choice) {
    const AliasParts parts = AliasPartsOf(hostName);
    const bool lastWidth = choice >= LastWidthChoice;
    const std::size_t width = lastWidth ? LastTailWidth : FirstTailWidth + choice / ChoicesPerWidth;
    const uint64_t values = TailValues(width);
    uint64_t value = ChoiceHash(hostName, lastWidth ? LastWidthChoice : choice) % values;
    // At the last width the choices walk on from one hash a value at a time: a directory
    // holds far fewer than 36^7 names, so the walk always comes to a free one.
    if (lastWidth) value = (value + (choice - LastWidthChoice)) % values;
    char tail[LastTailWidth];
    for (std::size_t i = width; i-- > 0; value /= TailChars.size()) {
        tail[i] = TailChars[value % TailChars.size()];
    }

    EntryNameStr name(parts.Base.View().substr(0, 7 - width));
    name.Append('~');
    name.Append(std::string_view(tail, width));
    if (!parts.Ext.Empty()) {
        name.Append('.');
        name.Append(parts.Ext.View());
    }
    return name;
}

namespace {

// Fills one FCB field from a pattern part, as DOS's name parser does.
void FillPatternField(char* field, std::size_t width, std::string_view part) {
    std::size_t at = 0;
    for (char c : part) {
        if (at == width) break;
        if (c == '*') {
            while (at < width) field[at++] = '?';
            break;
        }
        field[at++] = UpperAscii(c);
    }
}

}  // namespace

FcbName FcbPattern(std::string_view pattern) {
    FcbName fcb;
    fcb.fill(' ');
    if (pattern == "." || pattern == "..") return FcbForm(pattern);
    const std::size_t dot = pattern.find('.');
    FillPatternField(fcb.data(), 8, pattern.substr(0, dot));
    if (dot != std::string_view::npos) {
        std::string_view ext = pattern.substr(dot + 1);
        ext = ext.substr(0, ext.find('.'));
        FillPatternField(fcb.data() + 8, 3, ext);
    }
    return fcb;
}

FcbName FcbForm(std::string_view shortName) {
    FcbName fcb;
    fcb.fill(' ');
    const bool dots = shortName == "." || shortName == "..";
    const std::size_t dot = dots ? std::string_view::npos : shortName.find('.');
    const std::string_view base = shortName.substr(0, std::min<std::size_t>(dot, 8));
    std::copy(base.begin(), base.end(), fcb.begin());
    if (dot != std::string_view::npos) {
        const std::string_view ext = shortName.substr(dot + 1, 3);
        std::copy(ext.begin(), ext.end(), fcb.begin() + 8);
    }
    return fcb;
}

bool FcbMatches(const FcbName& pattern, const FcbName& name) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

DosStamp DosStampOf(std::time_t modified) {
    constexpr DosStamp Earliest{PackDosDate(1980, 1, 1), PackDosTime(0, 0, 0)};
    constexpr DosStamp Latest{PackDosDate(2107, 12, 31), PackDosTime(23, 59, 58)};
    std::tm local{};
    // A time whose year no calendar field holds (some file systems keep any 64-bit time)
    // lies far beyond one end of the range or the other.
    if (localtime_r(&modified, &local) == nullptr) return modified > 0 ? Latest : Earliest;
    if (local.tm_year + 1900 < 1980) return Earliest;
    if (local.tm_year + 1900 > 2107) return Latest;
    // A leap second (60) still fits the five bits of seconds / 2.
    return {PackDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            PackDosTime(local.tm_hour, local.tm_min, local.tm_sec)};
}
