#pragma once
// Expansion of a DOS name to a full path through the current drive and directory.

#include <string_view>

#include "common/PString.h"

// A drive letter, A..Z in either case.
constexpr bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Drive letter and colon, the directories from the root, the name; "." and ".." resolved
// (never above the root) and letters upper-cased. The result is whole: it may pass the 79
// characters a DOS path holds, and the caller refuses it then rather than use a cut name
// that may name something else. (Past 255 it is cut, which leaves it far too long still.)
LongStr ExpandPath(std::string_view name);

// The current directory of the current drive as DOS gives it: drive, colon, backslash and
// path, with a backslash at the end only for a root (C:\ or C:\DOCS).
PathStr CurrentDirectoryPath();
