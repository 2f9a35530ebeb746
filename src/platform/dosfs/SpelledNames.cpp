// A new file made after another, as a default output is made after its input, is spelt on
// the host as that one is: DOS hands over only its own name for it, an 8.3 name in upper
// case (NOTES.OUT), which a new file would otherwise get in lower case. Notes.txt gives
// Notes.out and BSD.TXT gives BSD.OUT; a name with letters the code page lacks, which DOS
// holds as the host's own bytes, gives its own letters again.

#include <sys/stat.h>

#include "common/AsciiCase.h"
#include "common/NameSpelling.h"
#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosState.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/NameCodePage.h"

namespace {

// True when the DOS name given means the host name spelling in any case, as a lookup of a
// new name takes it: in its code page reading, or as the host's bytes it may be.
bool Means(std::string_view given, const std::string& spelling) {
    std::string asHost;
    const std::string_view name = WithoutEmptyExtension(given);
    return EqualsIgnoreCase(name, spelling) ||
           (HostSpellingOf(name, asHost) && EqualsIgnoreCase(asHost, spelling));
}

}  // namespace

void DosState::SpellLike(std::string_view name, std::string_view model) {
    Impl& dos = *State;
    const std::size_t lastStart = name.find_last_of("\\/:") + 1;  // 0 when there is none
    const std::string_view given = name.substr(lastStart);
    DosTarget target;
    DosTarget source;
    struct stat dir;
    if (given.empty() || ResolveDosName(dos, name, target) != DosError::None || target.NamesDirectory ||
        ResolveDosName(dos, model, source) != DosError::None || !source.Exists || source.NamesDirectory ||
        ::stat(target.HostDir.c_str(), &dir) != 0) {
        return;
    }
    const std::size_t dot = WithoutEmptyExtension(given).rfind('.');
    const std::string spelling =
        SpelledAfter(source.HostName, dot == std::string_view::npos ? std::string_view() : given.substr(dot));
    // A name that is not the model's own (an alias standing for a name too long, a case
    // twin's) keeps the spelling of any new name; so does one the command line wrote.
    if (!Means(given, spelling) || HasEmptyBase(spelling) || !IsCreatableName(spelling)) return;
    std::string written;
    if (WrittenHostName(dos, target.HostDir, given, written)) return;
    dos.WrittenNames.push_back({dir.st_dev, dir.st_ino, std::string(given), spelling});
}
