// What the preload libraries of the tests share: the C library's own
// function of a name they stand in for, and the path of an open file.
#pragma once

#include <climits>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The next function of that name after the library's own: the C library's.
template <class F>
F next_call(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The path of the file open on fd; "" when it cannot be told.
std::string open_file_path(int fd)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    return n < 0 ? std::string() : std::string(path, size_t(n));
}

}  // namespace
