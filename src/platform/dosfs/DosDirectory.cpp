#include "platform/dosfs/DosDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/dosfs/DosNames.h"
#include "platform/dosfs/NameCodePage.h"
#include "platform/dosfs/UncommittedFile.h"

namespace {

// When a directory entry was made, for telling apart names that ask for one alias: its
// birth time where the host keeps one, then its inode number, which the host hands out
// rising on the file systems here. An entry that cannot be looked at sorts last.
struct Age {
    int64_t Seconds = INT64_MAX;
    uint32_t Nanoseconds = 0;
    uint64_t Inode = UINT64_MAX;
    auto operator<=>(const Age&) const = default;
};

Age AgeOf(int dirFd, const char* name) {
    struct statx info {};
    Age age;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_INO, &info) != 0) return age;
    if ((info.stx_mask & STATX_BTIME) != 0) {
        age.Seconds = info.stx_btime.tv_sec;
        age.Nanoseconds = info.stx_btime.tv_nsec;
    }
    age.Inode = info.stx_ino;
    return age;
}

}  // namespace

std::string_view DosDirView::HostName(std::size_t index) const {
    const Entry& entry = Entries[index];
    return {&Names[entry.HostOffset], entry.HostLength};
}

void DosDirView::Clear() {
    Names.clear();
    Entries.clear();
}

int DosDirView::Load(const std::string& hostDir, DosNameMemory& memory) {
    const int fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Clear();
        return errno;
    }
    const int result = Load(fd, memory);
    ::close(fd);
    return result;
}

int DosDirView::Load(int dirFd, DosNameMemory& memory) {
    Clear();
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return errno;
    struct stat info;
    if (::fstat(own, &info) != 0) {
        const int error = errno;
        ::close(own);
        return error;
    }
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        const int error = errno;
        ::close(own);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name(item->d_name);
        // A file still being written under its temporary name is not there yet for DOS.
        if (name == "." || name == ".." || IsUncommittedName(name)) continue;
        Entries.push_back({static_cast<uint32_t>(Names.size()), static_cast<uint32_t>(name.size()), {}});
        Names.insert(Names.end(), name.begin(), name.end());
        Names.push_back('\0');
    }
    if (error != 0) {
        ::closedir(dir);
        Clear();
        return error;
    }
    SortAndName(memory.For(info.st_dev, info.st_ino), ::dirfd(dir));
    ::closedir(dir);
    return 0;
}

void DosDirView::SortAndName(DosNameMemory::Names& remembered, int dirFd) {
    std::sort(Entries.begin(), Entries.end(), [this](const Entry& a, const Entry& b) {
        return std::string_view(&Names[a.HostOffset], a.HostLength) <
               std::string_view(&Names[b.HostOffset], b.HostLength);
    });

    // Every 8.3 name in the directory, kept or given; an alias never repeats one.
    std::unordered_set<std::string_view> taken;
    taken.reserve(Entries.size() * 2);
    std::vector<std::size_t> needAlias;
    std::vector<bool> named(Entries.size(), false);

    // First the entries named earlier in the run keep those names, in byte order.
    if (!remembered.empty()) {
        for (std::size_t i = 0; i < Entries.size(); ++i) {
            const auto known = remembered.find(std::string(HostName(i)));
            if (known == remembered.end()) continue;
            Entries[i].Short = known->second;
            named[i] = taken.insert(Entries[i].Short.View()).second;
        }
    }

    // Then the names that stand as they are, so that no alias can take one of them: the
    // first of a set of case twins in byte order keeps its name (an all upper-case host
    // name always does, since its letters sort first).
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (named[i]) continue;
        Entry& entry = Entries[i];
        const bool keeps = ShortNameOf(HostName(i), entry.Short) && taken.insert(entry.Short.View()).second;
        if (!keeps) needAlias.push_back(i);
    }

    // Then the aliases, each from its own host name.
    GiveAliases(needAlias, taken, dirFd);

    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (!named[i]) remembered.insert_or_assign(std::string(HostName(i)), Entries[i].Short);
    }
}

void DosDirView::GiveAliases(const std::vector<std::size_t>& needAlias,
                             std::unordered_set<std::string_view>& taken, int dirFd) {
    // Every name takes its own first choice, unless a name kept or given before holds it.
    // Of names that ask for the same one, the one made first keeps it, so that a newcomer
    // never takes an alias from a file that had it; the others go on below.
    std::vector<std::size_t> asking(needAlias);
    for (const std::size_t i : asking) Entries[i].Short = AliasOf(HostName(i), 0);
    // Names that ask for one alias lie next to each other, in byte order.
    std::stable_sort(asking.begin(), asking.end(), [this](std::size_t a, std::size_t b) {
        return Entries[a].Short.View() < Entries[b].Short.View();
    });
    std::vector<std::size_t> outdone;
    for (auto first = asking.begin(); first != asking.end();) {
        auto last = first + 1;
        while (last != asking.end() && Entries[*last].Short.View() == Entries[*first].Short.View()) ++last;
        if (last - first > 1) {
            std::stable_sort(first, last, [&](std::size_t a, std::size_t b) {
                return AgeOf(dirFd, HostNameC(a)) < AgeOf(dirFd, HostNameC(b));
            });
        }
        if (!taken.insert(Entries[*first].Short.View()).second) outdone.push_back(*first);
        outdone.insert(outdone.end(), first + 1, last);
        first = last;
    }
    // Only then do the others go on to their next choices, so that none of them can take
    // the first choice of a name that comes after it.
    std::sort(outdone.begin(), outdone.end());
    for (const std::size_t i : outdone) {
        for (uint32_t choice = 1;; ++choice) {
            Entries[i].Short = AliasOf(HostName(i), choice);
            if (taken.insert(Entries[i].Short.View()).second) break;
        }
    }
}

std::size_t DosDirView::FindHost(std::string_view hostName) const {
    const auto exact = std::lower_bound(
        Entries.begin(), Entries.end(), hostName, [this](const Entry& entry, std::string_view wanted) {
            return std::string_view(&Names[entry.HostOffset], entry.HostLength) < wanted;
        });
    const auto index = static_cast<std::size_t>(exact - Entries.begin());
    return exact != Entries.end() && HostName(index) == hostName ? index : NotFound;
}

std::size_t DosDirView::Find(std::string_view name) const {
    if (name.empty()) return NotFound;
    const std::string_view asShort = WithoutEmptyExtension(name);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (ShortName(i) == asShort) return i;
    }
    // A DOS name's letters from 128 up are code page 437, a host name's UTF-8. A name that
    // has no code page reading (bytes that are lines or signs there) may still be a host
    // name given as it is.
    std::string converted;
    const bool hasHostForm = HostSpellingOf(name, converted) && converted != name;
    const std::string_view hostForms[2] = {hasHostForm ? std::string_view(converted) : name, name};
    const std::size_t formCount = hasHostForm ? 2 : 1;
    for (std::size_t form = 0; form < formCount; ++form) {
        const std::size_t exact = FindHost(hostForms[form]);
        if (exact != NotFound) return exact;
    }
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (EqualsIgnoreCase(ShortName(i), asShort)) return i;
    }
    for (std::size_t form = 0; form < formCount; ++form) {
        for (std::size_t i = 0; i < Entries.size(); ++i) {
            if (EqualsIgnoreCase(HostName(i), hostForms[form])) return i;
        }
    }
    return NotFound;
}
