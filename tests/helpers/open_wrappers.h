// The four opens a preload library of the tests' stands in for (open,
// open64, openat, openat64), each handed with its mode, the name of the C
// library's own function and its folder to `opened`, which the library
// including this defines; `real_open` makes the open the process asked for.
#pragma once

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode);

// The open of that name, made by the C library's own function.
int real_open(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    void* real = ::dlsym(RTLD_NEXT, name);
    if (std::strncmp(name, "openat", 6) == 0)
        return reinterpret_cast<int (*)(int, const char*, int, ...)>(real)(dirfd, path, flags, mode);
    return reinterpret_cast<int (*)(const char*, int, ...)>(real)(path, flags, mode);
}

}  // namespace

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
