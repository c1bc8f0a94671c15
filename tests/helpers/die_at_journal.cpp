// Loaded into a process by LD_PRELOAD (tests/utilities/shared_folder_test.cpp):
// the process is killed (SIGKILL) the moment a file whose name ends in
// "-journal" appears under that name, however it is made (an open that
// makes it, a link, a rename), as a run cut off by a crash or a power
// failure at that moment is.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "open_wrappers.h"

namespace {

bool is_journal(const char* path)
{
    const size_t n = path ? std::strlen(path) : 0;
    return n > 8 && std::strcmp(path + n - 8, "-journal") == 0;
}

bool there(int dirfd, const char* path)
{
    struct stat st {};
    return ::fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Kills the process when the call made the journal appear.
int after(int result, bool watched, bool before, int dirfd, const char* path)
{
    if (result >= 0 && watched && !before && there(dirfd, path))
        ::raise(SIGKILL);
    return result;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    const bool watched = (flags & O_CREAT) && is_journal(path);
    const bool before = watched && there(dirfd, path);
    return after(real_open(name, dirfd, path, flags, mode), watched, before, dirfd, path);
}

}  // namespace


extern "C" {

int link(const char* from, const char* to)
{
    const bool before = there(AT_FDCWD, to);
    return after(real<int (*)(const char*, const char*)>("link")(from, to), is_journal(to), before, AT_FDCWD, to);
}

int linkat(int fromdir, const char* from, int todir, const char* to, int flags)
{
    const bool before = there(todir, to);
    return after(real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromdir, from, todir, to, flags),
                 is_journal(to), before, todir, to);
}

int rename(const char* from, const char* to)
{
    const bool before = there(AT_FDCWD, to);
    return after(real<int (*)(const char*, const char*)>("rename")(from, to), is_journal(to), before, AT_FDCWD, to);
}

int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned flags)
{
    const bool before = there(todir, to);
    return after(
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromdir, from, todir, to, flags),
        is_journal(to), before, todir, to);
}

}
