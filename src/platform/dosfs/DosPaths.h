#pragma once
// From a DOS name to a host path: the drive (C: the host root, D: the substituted current
// directory), "\" and "/" both separating, relative names against the current drive and
// directory, "." and ".." resolved but never above the root, and each component looked up
// as DOS lookups on this machine take it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dosfs/DosDirectory.h"
#include "platform/dosfs/DosState.h"

struct DosTarget {
    std::string HostDir;   // the directory the final name lies in
    std::string HostName;  // its host name; for a name not there yet, the name as given
    std::string HostPath;  // the host path of the target
    uint8_t Drive = 0;     // 3 for C:, 4 for D:
    bool Exists = false;   // the final name has a host entry (maybe a dangling link)
    // The name ends at a directory and not at an entry of it: a root, a trailing
    // separator, "." or "..". HostPath is then that directory.
    bool NamesDirectory = false;
    bool IsRoot = false;
};

// The host entry that name means in hostDir, looked up in the directory as DOS sees it:
// its exact host name, or its 8.3 name, alias or host name in any case.
DosError LookupEntry(const std::string& hostDir, std::string_view name, std::string& hostName,
                     DosNameMemory& memory);

// Resolves name. A missing directory on the way gives 3, a bad drive 15; a missing final
// name is no error (Exists stays false).
DosError ResolveDosName(DosState::Impl& dos, std::string_view name, DosTarget& target);

// Splits a search pattern at its last separator and resolves the directory part, which
// must be an existing directory (3 otherwise). pattern is what follows it.
DosError ResolveDosPattern(DosState::Impl& dos, std::string_view name, DosTarget& directory,
                           std::string_view& pattern);
