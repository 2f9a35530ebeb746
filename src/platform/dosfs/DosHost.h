#pragma once
// The host side of the DOS file services: host paths, the DOS attribute byte of a host
// entry, and host errors as DOS codes.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/DosTypes.h"

// dir + "/" + name, with the host root "/" kept single.
std::string JoinHostPath(std::string_view dir, std::string_view name);

// The attribute byte DOS would report for a host entry: 0x10 directory, 0x20 and (when
// writing is refused) 0x01 for a regular file, 0x04 for any other kind, 0x02 for a host
// dot-file. writeRefused says whether the user may not write it.
uint8_t DosAttributesOf(const struct stat& info, bool dotName, bool writeRefused);
// The same for the entry name inside the open directory dirFd, following links. False
// when the entry cannot be examined (gone, a dangling link, a link loop).
bool DosAttributesAt(int dirFd, const char* name, uint8_t& attr, struct stat& info);
// For an entry already examined: no write permission bit at all (so even root is
// refused, as the DOS read-only attribute would refuse it), or none for this user.
bool WriteRefusedAt(int dirFd, const char* name, const struct stat& info);

// The DOS code for a host failure met on the way to a name (onTheWay) or at the name itself.
DosError DosErrorOfErrno(int error, bool onTheWay);

// A host failure that means no room is left: ENOSPC, EFBIG past the file-size limit, EDQUOT.
bool DiskFull(int error);
