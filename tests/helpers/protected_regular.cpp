// Loaded into a process by LD_PRELOAD (tests/support/protected_regular.h):
// applies the rule a Linux kernel with fs.protected_regular = 2 (Debian's
// setting as shipped) applies to every open, for tests that cannot switch
// the setting itself. An open with O_CREAT of a regular file that is
// already there, in a folder with the sticky bit that others or the group
// may write, is refused with EACCES when the file belongs neither to the
// folder's owner nor to the process. O_EXCL is refused with EEXIST first,
// as the kernel does.
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "open_wrappers.h"

namespace {

// The folder part of a path ("." when it has none).
std::string folder_of(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return ".";
    if (slash == path)
        return "/";
    return std::string(path, size_t(slash - path));
}

bool refused(int dirfd, const char* path, int flags)
{
    if (!path || !(flags & O_CREAT) || (flags & O_EXCL))
        return false;
    struct stat file {};
    const int follow = (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
    if (::fstatat(dirfd, path, &file, follow) != 0 || !S_ISREG(file.st_mode))
        return false;
    struct stat folder {};
    if (::fstatat(dirfd, folder_of(path).c_str(), &folder, 0) != 0 || !(folder.st_mode & S_ISVTX))
        return false;
    if (file.st_uid == folder.st_uid || file.st_uid == ::geteuid())
        return false;
    return (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// The open the process asked for, made by the C library's own function of
// that name unless the rule refuses it.
int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    if (refused(dirfd, path, flags)) {
        errno = EACCES;
        return -1;
    }
    return real_open(name, dirfd, path, flags, mode);
}

}  // namespace

