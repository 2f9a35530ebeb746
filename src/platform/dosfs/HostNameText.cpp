#include "platform/dosfs/HostNameText.h"

#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/CodePage437.h"
#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/NameCodePage.h"

namespace {

constexpr char Unshowable = '?';

// The screen's character for the host's character at the start of bytes; returns the
// number of bytes it took, one for a byte that is no UTF-8.
std::size_t ScreenCharAt(std::string_view bytes, char& shown) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte < 0x80) {
        shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : Unshowable;
        return 1;
    }
    char32_t character = 0;
    const std::size_t length = DecodeUtf8(bytes, character);
    const uint8_t letter = length != 0 ? Cp437LetterOf(character) : 0;
    shown = letter != 0 ? static_cast<char>(letter) : Unshowable;
    return length != 0 ? length : 1;
}

// Each character of a host name as the screen shows it, uncut.
void AppendShown(std::string_view hostName, std::string& shown) {
    while (!hostName.empty()) {
        char character = Unshowable;
        hostName.remove_prefix(ScreenCharAt(hostName, character));
        shown.push_back(character);
    }
}

// A part of a DOS name with no reading in the code page (a byte that is a line or a sign
// there) is a host name given as it is, as a lookup takes it: shown as one.
void AppendPart(std::string_view part, std::string& shown) {
    std::string asHost;
    if (HostSpellingOf(part, asHost)) {
        shown.append(part);
    } else {
        AppendShown(part, shown);
    }
}

bool IsWellFormedUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8(bytes, character);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}

}  // namespace

std::size_t ScreenTextOf(std::string_view hostText, char* shown, std::size_t room) {
    std::size_t count = 0;
    while (!hostText.empty() && count < room) hostText.remove_prefix(ScreenCharAt(hostText, shown[count++]));
    return count;
}

HostNameText HostNameForScreen(std::string_view hostName) {
    constexpr std::string_view Cut = "...";
    // Into a buffer one wider than the text, so that a name one character too long is
    // still seen to be too long.
    std::array<char, HostNameText::MaxLength + 1> shown{};
    const std::size_t count = ScreenTextOf(hostName, shown.data(), shown.size());
    if (count <= HostNameText::MaxLength) return HostNameText(std::string_view(shown.data(), count));
    HostNameText text(std::string_view(shown.data(), HostNameText::MaxLength - Cut.size()));
    text.Append(Cut);
    return text;
}

HostNameText DosState::HostNameOf(std::string_view name) {
    DosTarget target;
    if (ResolveDosName(*State, name, target) != DosError::None || !target.Exists || target.NamesDirectory) {
        return {};
    }
    return HostNameForScreen(target.HostName);
}

LongStr DosState::LinkTargetOf(std::string_view name) {
    DosTarget target;
    if (ResolveDosName(*State, name, target) != DosError::None || !target.Exists || target.NamesDirectory)
        return {};
    struct stat entry;
    char resolved[PATH_MAX];
    if (::lstat(target.HostPath.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode) ||
        ::realpath(target.HostPath.c_str(), resolved) == nullptr) {
        return {};
    }
    std::array<char, LongStr::MaxLength> shown{};
    return LongStr(std::string_view(shown.data(), ScreenTextOf(resolved, shown.data(), shown.size())));
}

bool DosState::EntryNamesOf(std::string_view name, EntryNameStr& shortName, LongStr& wholeName) {
    shortName.Clear();
    wholeName.Clear();
    DosTarget target;
    DosDirView view;
    if (ResolveDosName(*State, name, target) != DosError::None || !target.Exists || target.NamesDirectory ||
        view.Load(target.HostDir, State->ShortNames) != 0) {
        return false;
    }
    const std::size_t index = view.FindHost(target.HostName);
    if (index == DosDirView::NotFound) return false;
    shortName = view.ShortName(index);
    // The whole name is given only where DOS can be handed it back, to create a name from:
    // not for an empty base, nor a control byte, a wildcard or a "\" DOS would read as a
    // separator.
    EntryNameStr asShort;
    if (ShortNameOf(target.HostName, asShort) || HasEmptyBase(target.HostName) ||
        !IsCreatableName(target.HostName) || target.HostName.find('\\') != std::string::npos) {
        return true;
    }
    char whole[LongStr::MaxLength];
    const std::size_t length = DosSpellingOf(target.HostName, whole);
    if (length != NoDosSpelling) {
        wholeName = std::string_view(whole, length);
    } else if (target.HostName.size() <= LongStr::MaxLength && IsWellFormedUtf8(target.HostName)) {
        // A letter the code page lacks: the host's UTF-8 bytes, which a lookup takes as the
        // host name itself where they have no reading in the code page. Bytes that are no
        // UTF-8 are not given: read as code page letters they could name another file.
        wholeName = target.HostName;
    }
    return true;
}

// The last part is where a name the command line wrote, or one made after another file,
// stands: where that host name has no spelling in the code page, its own characters are
// shown, for its bytes may happen to read as code page letters that say nothing.
LongStr DosState::NameForScreen(std::string_view name) {
    const std::size_t lastStart = name.find_last_of("\\/:") + 1;  // 0 when there is none
    std::string shown;
    for (std::size_t at = 0; at < lastStart;) {
        const std::size_t end = name.find_first_of("\\/:", at);
        AppendPart(name.substr(at, end - at), shown);
        shown.push_back(name[end]);
        at = end + 1;
    }
    const std::string_view last = name.substr(lastStart);
    DosTarget target;
    std::string written;
    char spelt[LongStr::MaxLength];
    if (!last.empty() && ResolveDosName(*State, name, target) == DosError::None && !target.NamesDirectory &&
        WrittenHostName(*State, target.HostDir, last, written) &&
        DosSpellingOf(written, spelt) == NoDosSpelling) {
        AppendShown(written, shown);
    } else {
        AppendPart(last, shown);
    }
    return LongStr(shown);
}
