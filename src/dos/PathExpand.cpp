#include "dos/PathExpand.h"

#include <array>
#include <cstddef>

#include "common/AsciiCase.h"
#include "platform/services/Dos.h"

namespace {

// Room for a drive, a current directory of 64 characters and a name of 255, so that
// nothing is cut before "." and ".." have been resolved.
constexpr std::size_t WorkChars = 2 + 1 + 64 + 1 + 255 + 1;

// DOS takes "/" for "\" in every path it is given.
char Normalized(char c) { return c == '/' ? '\\' : UpperAscii(c); }

// The path being built: drive, colon and root backslash, then one component after
// another, each preceded by a backslash except the first.
class PathBuilder {
public:
    explicit PathBuilder(char driveLetter) {
        Chars[0] = driveLetter;
        Chars[1] = ':';
        Chars[2] = '\\';
        Length = 3;
    }

    // Adds one component between backslashes: "." stays where it is, ".." takes the
    // component before it away but never climbs above the root, as DOS resolves them.
    void AddComponent(std::string_view component) {
        if (component.empty() || component == ".") return;
        if (component == "..") {
            RemoveLast();
            return;
        }
        if (Length > 3) Put('\\');
        for (char c : component) Put(Normalized(c));
    }

    void AddTrailingBackslash() {
        if (Length > 3) Put('\\');
    }

    std::string_view View() const { return {Chars.data(), Length}; }

private:
    void Put(char c) {
        if (Length < Chars.size()) Chars[Length++] = c;
    }
    void RemoveLast() {
        while (Length > 3 && Chars[Length - 1] != '\\') --Length;
        if (Length > 3) --Length;  // the backslash before the component removed
    }

    std::array<char, WorkChars> Chars{};
    std::size_t Length = 0;
};

// Feeds every backslash-separated component of path to the builder.
void AddComponents(PathBuilder& builder, std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            builder.AddComponent(path.substr(start, i - start));
            start = i + 1;
        }
    }
}

}  // namespace

LongStr ExpandPath(std::string_view name) {
    char driveLetter = static_cast<char>('A' + DosCurrentDrive());
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
        driveLetter = UpperAscii(rest[0]);
        rest.remove_prefix(2);
    } else if (!rest.empty() && rest[0] == '/') {
        // A host path from the command line (/home/me/notes.txt) always starts at the host
        // root, drive C:, also while D: stands for a deep current directory.
        driveLetter = 'C';
    }

    PathBuilder builder(driveLetter);
    const bool fromRoot = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (!fromRoot) {
        // A relative name hangs below the current directory of its drive (function 47h);
        // a drive DOS refuses is taken from its root.
        PString<64> currentDir;
        const auto drive = static_cast<uint8_t>(driveLetter - 'A' + 1);
        if (DosCurrentDirectory(drive, currentDir) == DosError::None) {
            AddComponents(builder, currentDir.View());
        }
    }
    AddComponents(builder, rest);
    if (!rest.empty() && (rest.back() == '\\' || rest.back() == '/')) {
        builder.AddTrailingBackslash();
    }
    return LongStr(builder.View());
}

PathStr CurrentDirectoryPath() {
    PathStr path;
    path.Append(static_cast<char>('A' + DosCurrentDrive()));
    path.Append(":\\");
    PString<64> currentDir;
    if (DosCurrentDirectory(0, currentDir) == DosError::None) path.Append(currentDir.View());
    return path;
}
