// Loaded into a process by LD_PRELOAD (tests/utilities/shared_folder_test.cpp):
// every file answers as one on a FAT stick mounted through FUSE does. A
// hard link is refused with EPERM, a rename asked not to replace a file
// with EINVAL (a plain rename works), and an unnamed file (O_TMPFILE) with
// EOPNOTSUPP.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "open_wrappers.h"

namespace {

int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_open(name, dirfd, path, flags, mode);
}

}  // namespace


extern "C" {

int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}

int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned flags)
{
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return reinterpret_cast<int (*)(int, const char*, int, const char*)>(::dlsym(RTLD_NEXT, "renameat"))(
        fromdir, from, todir, to);
}

}
