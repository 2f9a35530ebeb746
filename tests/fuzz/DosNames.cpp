// DOS names on the stand-in machine: 8.3 names, aliases, host names for the screen,
// find-first patterns, the directory view, the walk from a DOS name to a host path and the
// expansion to a full path, over arbitrary names and patterns. Input: byte 0 chooses what
// is fuzzed (and, for the paths, the current directory); byte 1 splits the rest into two
// strings where two are needed.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "common/Globals.h"
#include "common/PString.h"
#include "common/RunState.h"
#include "dos/PathExpand.h"
#include "platform/dosfs/DosDirectory.h"
#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/DosPaths.h"
#include "platform/dosfs/DosStateImpl.h"
#include "platform/dosfs/HostNameText.h"
#include "platform/dosfs/NameCodePage.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MemoryByteSource.h"
#include "platform/services/Dos.h"

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

std::string Printable(std::string_view s) {
    std::string out;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127 && c != '\\' && c != '"') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        }
    }
    return out;
}

// The name a FCB form stands for: the fields without their padding, with a dot between
// them when there is an extension.
std::string NameOfFcb(const FcbName& fcb) {
    std::string base(fcb.begin(), fcb.begin() + 8);
    std::string ext(fcb.begin() + 8, fcb.end());
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    return ext.empty() ? base : base + "." + ext;
}

// Patterns and short names: the parse of a pattern is blind to case, as DOS upper-cases
// it; "*.*" matches every name; a valid 8.3 name is its own FCB form and pattern.
void CheckPattern(std::string_view pattern, std::string_view name) {
    const FcbName parsed = FcbPattern(pattern);
    FUZZ_CHECK(parsed == FcbPattern(Lower(pattern)) && parsed == FcbPattern(Upper(pattern)),
               "pattern \"%s\" parses otherwise in another case", Printable(pattern).c_str());
    FUZZ_CHECK(std::none_of(parsed.begin(), parsed.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
               "pattern \"%s\" keeps lower case", Printable(pattern).c_str());

    const std::string upper = Upper(name);
    if (!IsShortName(upper)) return;
    FUZZ_CHECK(upper.size() <= 12, "\"%s\" taken as an 8.3 name", Printable(upper).c_str());
    const FcbName form = FcbForm(upper);
    FUZZ_CHECK(NameOfFcb(form) == upper, "\"%s\" does not come back from its FCB form",
               Printable(upper).c_str());
    FUZZ_CHECK(FcbMatches(FcbPattern("*.*"), form), "\"%s\" fails *.*", Printable(upper).c_str());
    FUZZ_CHECK(FcbMatches(FcbPattern("????????.???"), form), "\"%s\" fails ????????.???",
               Printable(upper).c_str());
    FUZZ_CHECK(FcbPattern(upper) == form && FcbMatches(FcbPattern(Lower(upper)), form),
               "\"%s\" does not match itself as a pattern", Printable(upper).c_str());
    // "*" alone, or "*.", fills the name field only: the names without an extension.
    const bool noExt = upper.find('.') == std::string::npos;
    FUZZ_CHECK(FcbMatches(FcbPattern("*"), form) == noExt && FcbMatches(FcbPattern("*."), form) == noExt,
               "\"%s\" and the pattern *", Printable(upper).c_str());
}

// An alias is always a valid 8.3 name: as much of the name's base as its tail leaves room
// for, a "~", a tail of digits and capitals three to seven long, and the name's extension;
// asked again, the same name and choice give the same alias.
void CheckAlias(std::string_view hostName, uint32_t choice) {
    const AliasParts parts = AliasPartsOf(hostName);
    const EntryNameStr alias = AliasOf(hostName, choice);
    const std::string_view text = alias.View();
    FUZZ_CHECK(IsShortName(text), "alias \"%s\" of \"%s\" (%u) is no 8.3 name", Printable(text).c_str(),
               Printable(hostName).c_str(), choice);
    const std::string_view base = text.substr(0, text.find('.'));
    // The base may hold a "~" of its own; the tail holds none.
    const std::size_t tilde = base.rfind('~');
    const std::size_t tail = base.size() - tilde - 1;
    FUZZ_CHECK(tilde != std::string_view::npos && tail >= 3 && tail <= 7 &&
                   base.substr(0, tilde) == parts.Base.View().substr(0, 7 - tail) &&
                   std::all_of(base.begin() + tilde + 1, base.end(),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }),
               "alias \"%s\" of \"%s\" (%u) is not base, tilde and tail", Printable(text).c_str(),
               Printable(hostName).c_str(), choice);
    const std::string_view ext =
        base.size() == text.size() ? std::string_view() : text.substr(base.size() + 1);
    FUZZ_CHECK(ext == parts.Ext.View(), "alias \"%s\" of \"%s\" lost its extension", Printable(text).c_str(),
               Printable(hostName).c_str());
    FUZZ_CHECK(AliasOf(hostName, choice) == text, "alias of \"%s\" (%u) changed", Printable(hostName).c_str(),
               choice);
}

// A host name for the screen: at most 64 characters, none a control byte, none of code page
// 437's line and block graphics (no letter is one), and a name of printable ASCII that fits
// as it is.
void CheckScreenName(std::string_view hostName) {
    const HostNameText shown = HostNameForScreen(hostName);
    const std::string_view text = shown.View();
    FUZZ_CHECK(std::none_of(text.begin(), text.end(),
                            [](char c) {
                                const auto b = static_cast<unsigned char>(c);
                                return b < 0x20 || b == 0x7F || (b >= 0xB0 && b <= 0xDF);
                            }),
               "\"%s\" shown as \"%s\"", Printable(hostName).c_str(), Printable(text).c_str());
    const bool plain =
        hostName.size() <= HostNameText::MaxLength &&
        std::all_of(hostName.begin(), hostName.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    FUZZ_CHECK(!plain || text == hostName, "\"%s\" shown as \"%s\"", Printable(hostName).c_str(),
               Printable(text).c_str());
}

const ScratchDir& Folder() {
    static const ScratchDir folder(ScratchPlace::Memory);
    return folder;
}

// Makes the host entries named in names, "/" between them, every second one a directory.
void MakeEntries(const fs::path& dir, std::string_view names, std::size_t& made) {
    std::error_code ignored;
    for (std::size_t at = 0; at <= names.size() && made < 12;) {
        const std::size_t end = std::min(names.find('/', at), names.size());
        std::string name(names.substr(at, std::min<std::size_t>(end - at, 255)));
        at = end + 1;
        std::replace(name.begin(), name.end(), '\0', '_');
        if (name.empty() || name == "." || name == "..") continue;
        if ((made & 1) != 0) {
            fs::create_directory(dir / name, ignored);
        } else {
            std::ofstream(dir / name).put('x');
        }
        ++made;
    }
}

// Every entry has a valid 8.3 name, no two the same, and a lookup by it, or by the whole
// host name unless another entry is listed under that very name, finds that entry; a
// lookup in another case finds it too unless a host entry has that very name.
void CheckView(const DosDirView& view) {
    std::vector<std::string> shorts;
    for (std::size_t i = 0; i < view.Count(); ++i) {
        const std::string_view shortName = view.ShortName(i);
        const std::string_view hostName = view.HostName(i);
        FUZZ_CHECK(IsShortName(shortName), "\"%s\" shown as \"%s\"", Printable(hostName).c_str(),
                   Printable(shortName).c_str());
        shorts.emplace_back(shortName);
        // The name a listing shows wins over a host name that happens to spell it.
        bool shownForAnother = false;
        for (std::size_t j = 0; j < view.Count(); ++j) {
            shownForAnother =
                shownForAnother || (j != i && view.ShortName(j) == WithoutEmptyExtension(hostName));
        }
        // Bytes from 128 up that are code page 437 letters read, as a DOS name, as those
        // letters: an entry with that UTF-8 name is the one they mean.
        std::string asHost;
        const bool readsAsAnother = HostSpellingOf(hostName, asHost) && asHost != hostName &&
                                    view.FindHost(asHost) != DosDirView::NotFound;
        FUZZ_CHECK(shownForAnother || readsAsAnother || view.Find(hostName) == i,
                   "\"%s\" not found by its host name", Printable(hostName).c_str());
        FUZZ_CHECK(view.Find(shortName) == i, "\"%s\" not found by its name \"%s\"",
                   Printable(hostName).c_str(), Printable(shortName).c_str());
        const std::string lower = Lower(shortName);
        bool lowerIsHost = false;
        std::string lowerAsHost;
        if (!HostSpellingOf(lower, lowerAsHost)) lowerAsHost = lower;
        for (std::size_t j = 0; j < view.Count(); ++j) {
            lowerIsHost = lowerIsHost || view.HostName(j) == lower || view.HostName(j) == lowerAsHost;
        }
        FUZZ_CHECK(lowerIsHost || view.Find(lower) == i, "\"%s\" not found by \"%s\"",
                   Printable(hostName).c_str(), lower.c_str());
    }
    std::sort(shorts.begin(), shorts.end());
    FUZZ_CHECK(std::adjacent_find(shorts.begin(), shorts.end()) == shorts.end(),
               "two entries share an 8.3 name");
}

// The 8.3 name a host name stands as (its code page 437 spelling, upper-cased), or "".
std::string StandingName(std::string_view hostName) {
    EntryNameStr standing;
    return ShortNameOf(hostName, standing) ? std::string(standing.View()) : std::string();
}

// In a directory first seen in this run, an entry shown by an alias has its name's first
// choice unless another entry asks for that alias too or stands as it (a host name whose
// upper-cased spelling it is): what else the directory holds cannot move it.
void CheckAliasesOwnChoice(const DosDirView& view) {
    for (std::size_t i = 0; i < view.Count(); ++i) {
        const std::string_view hostName = view.HostName(i);
        if (view.ShortName(i) == StandingName(hostName)) continue;
        const EntryNameStr first = AliasOf(hostName, 0);
        bool contested = false;
        for (std::size_t j = 0; j < view.Count() && !contested; ++j) {
            contested = j != i && (AliasOf(view.HostName(j), 0) == first.View() ||
                                   StandingName(view.HostName(j)) == first.View());
        }
        FUZZ_CHECK(contested || view.ShortName(i) == first.View(), "\"%s\" shown as \"%s\", not \"%s\"",
                   Printable(hostName).c_str(), Printable(view.ShortName(i)).c_str(),
                   Printable(first.View()).c_str());
    }
}

// A directory of fuzzed host names, as the machine lists it, before and after more entries
// come: both listings hold the rules above, and an entry keeps the name it was shown with.
void CheckDirectory(std::string_view before, std::string_view after) {
    const fs::path dir = Folder().Host("listing");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directory(dir);
    DosNameMemory memory;
    std::size_t made = 0;
    MakeEntries(dir, before, made);
    DosDirView first;
    FUZZ_CHECK(first.Load(dir.string(), memory) == 0, "the listing did not load");
    CheckView(first);
    CheckAliasesOwnChoice(first);
    MakeEntries(dir, after, made);
    DosDirView second;
    FUZZ_CHECK(second.Load(dir.string(), memory) == 0, "the listing did not load again");
    CheckView(second);
    // The next run sees the whole directory afresh.
    DosNameMemory nextRun;
    DosDirView fresh;
    FUZZ_CHECK(fresh.Load(dir.string(), nextRun) == 0, "the listing did not load in a new run");
    CheckAliasesOwnChoice(fresh);
    for (std::size_t i = 0; i < first.Count(); ++i) {
        std::size_t again = DosDirView::NotFound;
        for (std::size_t j = 0; j < second.Count() && again == DosDirView::NotFound; ++j) {
            if (second.HostName(j) == first.HostName(i)) again = j;
        }
        FUZZ_CHECK(again != DosDirView::NotFound && second.ShortName(again) == first.ShortName(i),
                   "\"%s\" was \"%s\", is \"%s\"", Printable(first.HostName(i)).c_str(),
                   Printable(first.ShortName(i)).c_str(),
                   again == DosDirView::NotFound ? "gone" : Printable(second.ShortName(again)).c_str());
    }
}

// A fixed tree for drive C:: names that stand as they are, names that need aliases, a case
// twin among the files, and a chain of directories deep enough that D: stands for it.
constexpr const char* TreeDirs[] = {
    "DOCS",
    "DOCS/Long Directory Name",
    "DOCS/a.b.c",
    "src",
    "deepdir1/deepdir2/deepdir3/deepdir4/deepdir5/deepdir6/deepdir7/deepdir8",
};
constexpr const char* TreeFiles[] = {
    "README",
    "notes.txt",
    "Mixed.Txt",
    "Twin.txt",
    "TWIN.TXT",
    "DOCS/letter.doc",
    "DOCS/a very long name.text",
    "DOCS/Long Directory Name/inside.txt",
    "src/.hidden",
    "deepdir1/deepdir2/deepdir3/deepdir4/deepdir5/deepdir6/deepdir7/deepdir8/bottom.txt",
};

fs::path TreeRoot() {
    static const fs::path root = [] {
        for (const char* dir : TreeDirs) Folder().MakeDir("tree/" + std::string(dir));
        for (const char* file : TreeFiles) Folder().Write("tree/" + std::string(file), "x");
        return fs::path(Folder().Host("tree"));
    }();
    return root;
}

// The machine with C: over the tree, its current directory the root (false) or the deep
// chain (true); made again only when the other one is wanted.
void UseMachine(bool deep) {
    static int current = -1;
    if (current == static_cast<int>(deep)) return;
    current = static_cast<int>(deep);
    MachineConfig config;
    config.HeapSizeBytes = 4096;
    config.HostRoot = TreeRoot().string();
    if (deep) config.HostCurrentDir = (TreeRoot() / TreeDirs[4]).string();
    config.Input = std::make_unique<MemoryByteSource>("");
    InstallMachine(std::move(config));
    // The deep chain's DOS form passes 63 characters: D: stands for it.
    FUZZ_CHECK(DosCurrentDrive() == (deep ? 3 : 2), "current drive %u", unsigned{DosCurrentDrive()});
}

bool IsDosError(DosError error) {
    switch (error) {
        case DosError::None:
        case DosError::FileNotFound:
        case DosError::PathNotFound:
        case DosError::AccessDenied:
        case DosError::InvalidDrive:
            return true;
        default:
            return false;
    }
}

// The walk: a known result code, a target inside drive C:'s host root ("." and ".." never
// climb above it), an existing target that is there, and the same outcome for the name in
// either case (the tree has no case twins among its directories).
void CheckResolve(std::string_view name) {
    DosState::Impl& dos = TheMachine().Dos.Get();
    DosTarget target;
    const DosError error = ResolveDosName(dos, name, target);
    FUZZ_CHECK(IsDosError(error), "\"%s\" gave DOS error %u", Printable(name).c_str(),
               unsigned{static_cast<uint8_t>(error)});
    if (error == DosError::None) {
        const std::string root = TreeRoot().string();
        FUZZ_CHECK(target.HostPath.compare(0, root.size(), root) == 0 &&
                       (target.HostPath.size() == root.size() || target.HostPath[root.size()] == '/'),
                   "\"%s\" left the root: %s", Printable(name).c_str(), Printable(target.HostPath).c_str());
        const std::string inside = target.HostPath.substr(root.size()) + "/";
        FUZZ_CHECK(inside.find("/../") == std::string::npos, "\"%s\" kept ..: %s", Printable(name).c_str(),
                   Printable(target.HostPath).c_str());
        struct stat info;
        if (target.NamesDirectory) {
            FUZZ_CHECK(::stat(target.HostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode),
                       "\"%s\" names no directory: %s", Printable(name).c_str(),
                       Printable(target.HostPath).c_str());
        } else if (target.Exists) {
            FUZZ_CHECK(::lstat(target.HostPath.c_str(), &info) == 0, "\"%s\" is not there: %s",
                       Printable(name).c_str(), Printable(target.HostPath).c_str());
        }
    }
    for (const std::string& other : {Upper(name), Lower(name)}) {
        DosTarget otherTarget;
        const DosError otherError = ResolveDosName(dos, other, otherTarget);
        FUZZ_CHECK(otherError == error && otherTarget.Exists == target.Exists &&
                       otherTarget.NamesDirectory == target.NamesDirectory,
                   "\"%s\" (error %u, exists %d) and \"%s\" (error %u, exists %d)", Printable(name).c_str(),
                   unsigned{static_cast<uint8_t>(error)}, int{target.Exists}, Printable(other).c_str(),
                   unsigned{static_cast<uint8_t>(otherError)}, int{otherTarget.Exists});
    }
}

// The expansion: a drive, a colon and a backslash first, upper case, backslashes only, and
// the same again when expanded a second time. An expansion cut at its 255 characters is
// exempt from the last: the cut can leave a piece "." or ".." at its end (from "..." or
// ".x"), which a second expansion rightly resolves.
void CheckExpand(std::string_view name) {
    const LongStr full = ExpandPath(name);
    const std::string_view text = full.View();
    FUZZ_CHECK(text.size() >= 3 && text[1] == ':' && text[2] == '\\' && text[0] >= 'A' && text[0] <= 'Z',
               "\"%s\" expanded to \"%s\"", Printable(name).c_str(), Printable(text).c_str());
    FUZZ_CHECK(text.find('/') == std::string_view::npos &&
                   std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
               "\"%s\" expanded to \"%s\"", Printable(name).c_str(), Printable(text).c_str());
    if (text.size() == LongStr::MaxLength) return;
    const LongStr again = ExpandPath(text);
    FUZZ_CHECK(again.View() == text, "\"%s\" expanded to \"%s\", and that to \"%s\"", Printable(name).c_str(),
               Printable(text).c_str(), Printable(again.View()).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = std::min<std::size_t>(data[1], rest.size());
    const std::string_view first = rest.substr(0, split);
    const std::string_view second = rest.substr(split);

    constexpr const char* modeNames[] = {"patterns and short names", "aliases and names for the screen",
                                         "a directory listing", "the walk and the expansion"};
    const CaseTrace fuzzed(modeNames[mode % 4]);
    switch (mode % 4) {
        case 0:
            CheckPattern(first, second);
            break;
        case 1: {
            // The choice from the first bytes, most often one of the first few hundred.
            uint32_t choice = 0;
            for (const char c : first.substr(0, 4)) choice = choice << 8 | static_cast<unsigned char>(c);
            CheckAlias(second, first.size() < 4 ? choice % 300 : choice);
            CheckScreenName(second);
            break;
        }
        case 2:
            CheckDirectory(first, second);
            break;
        default: {
            // Names as long as a string of the program can be.
            const std::string_view name = rest.substr(0, 255);
            ResetRunState();
            UseMachine((mode & 4) != 0);
            CheckResolve(name);
            CheckExpand(name);
            break;
        }
    }
    return 0;
}
