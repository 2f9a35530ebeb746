#pragma once
// One host directory as DOS sees it: every host name with its upper-case 8.3 name. A host
// name that upper-cases to a valid 8.3 name, and is the first of its case twins in byte
// order, is shown so; every other gets the alias its own name asks for (see AliasOf), and
// only where two names ask for the same alias, or one an 8.3 name stands as, does the
// later in byte order take its next choice. Once a directory has been seen, each of its
// entries also keeps the 8.3 name it was given for the rest of the run, so that a name
// given out then still means the same entry after a neighbour that would have outdone it
// appears.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/PString.h"

// The 8.3 names given out in this run, per host directory (device and inode).
class DosNameMemory {
public:
    using Names = std::unordered_map<std::string, EntryNameStr>;  // host name -> 8.3 name
    Names& For(dev_t device, ino_t inode) { return Dirs[{device, inode}]; }
    bool Knows(dev_t device, ino_t inode) const { return Dirs.count({device, inode}) != 0; }

private:
    std::map<std::pair<dev_t, ino_t>, Names> Dirs;
};

class DosDirView {
public:
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    // Reads the open directory dirFd (the descriptor stays the caller's), naming its
    // entries as memory remembers them and remembering the new ones. Returns 0 or the
    // host error.
    int Load(int dirFd, DosNameMemory& memory);
    // Opens and reads the host directory at hostDir.
    int Load(const std::string& hostDir, DosNameMemory& memory);
    void Clear();

    // Entries in byte order of their host names; "." and ".." are not among them.
    std::size_t Count() const { return Entries.size(); }
    std::string_view HostName(std::size_t index) const;
    const char* HostNameC(std::size_t index) const { return &Names[Entries[index].HostOffset]; }
    std::string_view ShortName(std::size_t index) const { return Entries[index].Short.View(); }

    // The entry a name means, the way DOS lookups on this machine take it: the 8.3 name
    // or alias as listed, then the exact host name, then the 8.3 name or alias in any
    // case, then the whole host name in any case. A name a listing shows thus always
    // opens the entry it was shown for. The host names are compared with the name's host
    // form (its letters from 128 up in UTF-8). NotFound when none.
    std::size_t Find(std::string_view name) const;
    // The entry whose host name is exactly hostName; NotFound when none.
    std::size_t FindHost(std::string_view hostName) const;

private:
    struct Entry {
        uint32_t HostOffset;
        uint32_t HostLength;
        EntryNameStr Short;
    };
    // dirFd is the directory read, where the entries' ages are looked up.
    void SortAndName(DosNameMemory::Names& remembered, int dirFd);
    // Every entry of needAlias gets an alias that no name in taken has.
    void GiveAliases(const std::vector<std::size_t>& needAlias, std::unordered_set<std::string_view>& taken,
                     int dirFd);

    std::vector<char> Names;  // the host names, each ended by a NUL
    std::vector<Entry> Entries;
};
