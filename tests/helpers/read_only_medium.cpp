// Loaded into a process by LD_PRELOAD (tests/program_copy_test.cpp): the
// folder named by CORVALE_READ_ONLY_FOLDER, and everything in it, answers
// as a write-protected stick does, even for root. An open that would write
// or make a file there is refused with EROFS (an open to read works), and
// so are making and removing files and folders and renaming them.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "open_wrappers.h"

namespace {

// Whether path (relative to dirfd, or the working folder) lies in the
// read-only folder.
bool protected_path(int dirfd, const char* path)
{
    const char* folder = std::getenv("CORVALE_READ_ONLY_FOLDER");
    if (!folder || !*folder || !path)
        return false;
    std::string full;
    if (path[0] == '/') {
        full = path;
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!::getcwd(base, sizeof base))
                return false;
        } else {
            const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
            const ssize_t n = ::readlink(link.c_str(), base, sizeof base - 1);
            if (n < 0)
                return false;
            base[n] = '\0';
        }
        full = std::string(base) + "/" + path;
    }
    const std::string f = folder;
    return full == f || (full.size() > f.size() && full.compare(0, f.size(), f) == 0 && full[f.size()] == '/');
}

int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_TMPFILE));
    if (writes && protected_path(dirfd, path)) {
        errno = EROFS;
        return -1;
    }
    return real_open(name, dirfd, path, flags, mode);
}

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int mkdir(const char* path, mode_t mode)
{
    if (protected_path(AT_FDCWD, path)) {
        errno = EROFS;
        return -1;
    }
    return next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int unlink(const char* path)
{
    if (protected_path(AT_FDCWD, path)) {
        errno = EROFS;
        return -1;
    }
    return next<int (*)(const char*)>("unlink")(path);
}

int rename(const char* from, const char* to)
{
    if (protected_path(AT_FDCWD, from) || protected_path(AT_FDCWD, to)) {
        errno = EROFS;
        return -1;
    }
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

}
