// The four opens a preload library of the tests' stands in for (open,
// open64, openat, openat64), each handed with its mode, the name of the C
// library's own function and its folder to `opened`, which the library
// including this defines before it.
#pragma once

#include <cstdarg>
#include <fcntl.h>
#include <sys/types.h>

// The mode argument, which an open has only when it may make a file.
#define TAKE_MODE(flags)                            \
    mode_t mode = 0;                                \
    if ((flags) & (O_CREAT | O_TMPFILE)) {          \
        va_list args;                               \
        va_start(args, flags);                      \
        mode = mode_t(va_arg(args, int));           \
        va_end(args);                               \
    }

extern "C" {

int open(const char* path, int flags, ...)
{
    TAKE_MODE(flags)
    return opened("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    TAKE_MODE(flags)
    return opened("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    TAKE_MODE(flags)
    return opened("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    TAKE_MODE(flags)
    return opened("openat64", dirfd, path, flags, mode);
}

}

#undef TAKE_MODE
