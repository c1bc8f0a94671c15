// Loaded into a process by LD_PRELOAD (tests/utilities/shared_folder_test.cpp):
// every file answers as one on a FAT stick mounted through FUSE does. A
// hard link is refused with EPERM, a rename asked not to replace a file
// with EINVAL (a plain rename works), an unnamed file (O_TMPFILE) and a
// room taken ahead (fallocate) with EOPNOTSUPP, and a truncation that would
// not shorten the file (to the size it has or beyond) with EPERM, even for
// the file's owner.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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

// A truncation the medium takes: one that shortens the file.
int shortens(int statResult, const struct stat& st, off_t length)
{
    if (statResult != 0)
        return -1;
    if (length >= st.st_size) {
        errno = EPERM;
        return -1;
    }
    return 0;
}

template <class F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int ftruncate(int fd, off_t length)
{
    struct stat st {};
    if (shortens(::fstat(fd, &st), st, length) != 0)
        return -1;
    return real<int (*)(int, off_t)>("ftruncate")(fd, length);
}

int ftruncate64(int fd, off_t length)
{
    struct stat st {};
    if (shortens(::fstat(fd, &st), st, length) != 0)
        return -1;
    return real<int (*)(int, off_t)>("ftruncate64")(fd, length);
}

int truncate(const char* path, off_t length)
{
    struct stat st {};
    if (shortens(::stat(path, &st), st, length) != 0)
        return -1;
    return real<int (*)(const char*, off_t)>("truncate")(path, length);
}

int truncate64(const char* path, off_t length)
{
    struct stat st {};
    if (shortens(::stat(path, &st), st, length) != 0)
        return -1;
    return real<int (*)(const char*, off_t)>("truncate64")(path, length);
}

int fallocate(int, int, off_t, off_t)
{
    errno = EOPNOTSUPP;
    return -1;
}

int fallocate64(int, int, off_t, off_t)
{
    errno = EOPNOTSUPP;
    return -1;
}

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
