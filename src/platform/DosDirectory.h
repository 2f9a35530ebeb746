#pragma once
// One host directory as DOS sees it: every host name with its upper-case 8.3 name. A host
// name that upper-cases to a valid 8.3 name, and is the first of its case twins in byte
// order, is shown so; every other gets an alias BASE~N.EXT, numbered in the byte order of
// the host names, so that a directory lists the same aliases at every look.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/PString.h"

class DosDirView {
public:
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    // Reads the open directory dirFd (the descriptor stays the caller's). Returns 0 or
    // the host error.
    int Load(int dirFd);
    // Opens and reads the host directory at hostDir.
    int Load(const std::string& hostDir);
    void Clear();

    // Entries in byte order of their host names; "." and ".." are not among them.
    std::size_t Count() const { return Entries.size(); }
    std::string_view HostName(std::size_t index) const;
    const char* HostNameC(std::size_t index) const { return &Names[Entries[index].HostOffset]; }
    std::string_view ShortName(std::size_t index) const { return Entries[index].Short.View(); }

    // The entry a name means, the way DOS lookups on this machine take it: the exact host
    // name first, then the 8.3 name or alias in any case, then the whole host name in any
    // case. NotFound when none.
    std::size_t Find(std::string_view name) const;

private:
    struct Entry {
        uint32_t HostOffset;
        uint32_t HostLength;
        EntryNameStr Short;
    };
    void SortAndName();

    std::vector<char> Names;  // the host names, each ended by a NUL
    std::vector<Entry> Entries;
};
