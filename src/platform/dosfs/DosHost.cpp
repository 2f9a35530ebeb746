#include "platform/dosfs/DosHost.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

std::string JoinHostPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    // An empty dir gives "/name", a path from the root.
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

bool WriteRefusedAt(int dirFd, const char* name, const struct stat& info) {
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    // AT_EACCESS tests the effective IDs, as an open does; any failure counts as refused.
    return ::faccessat(dirFd, name, W_OK, AT_EACCESS) != 0;
}

uint8_t DosAttributesOf(const struct stat& info, bool dotName, bool writeRefused) {
    uint8_t attr = dotName ? DosAttr::Hidden : 0;
    if (S_ISDIR(info.st_mode)) {
        attr |= DosAttr::Directory;
    } else if (S_ISREG(info.st_mode)) {
        attr |= DosAttr::Archive;
        if (writeRefused) attr |= DosAttr::ReadOnly;
    } else {
        attr |= DosAttr::System;
    }
    return attr;
}

bool DosAttributesAt(int dirFd, const char* name, uint8_t& attr, struct stat& info) {
    // Links are followed, so info describes the target, while the dot test sees the link's own
    // name.
    if (::fstatat(dirFd, name, &info, 0) != 0) return false;
    const bool refused = S_ISREG(info.st_mode) && WriteRefusedAt(dirFd, name, info);
    attr = DosAttributesOf(info, name[0] == '.', refused);
    return true;
}

bool DiskFull(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

DosError DosErrorOfErrno(int error, bool onTheWay) {
    switch (error) {
        case ENOENT:
        case ELOOP:
        case ENAMETOOLONG:
            return onTheWay ? DosError::PathNotFound : DosError::FileNotFound;
        case ENOTDIR:
            return DosError::PathNotFound;
        case EMFILE:
        case ENFILE:
            return DosError::TooManyOpenFiles;
        default:
            // A full disk lands here too, so callers that must tell it apart ask DiskFull first.
            return DosError::AccessDenied;
    }
}
