// Loaded into a process by LD_PRELOAD (tests/utilities/shared_folder_test.cpp):
// the process is stopped at one call on one file, as a run cut off there by
// a crash or a power failure is. CORVALE_DIE_AT names the call and the file:
//   open:TEXT   right after an open for writing of a file whose name ends
//               in TEXT has returned;
//   fsync:TEXT  as an fsync of a file whose name holds TEXT begins;
//   rename:TEXT as a rename to a name that ends in TEXT begins;
//   link:TEXT   right after a link to a name that ends in TEXT has been
//               made (the file has its name, the old name not yet gone).
// The process is killed (SIGKILL) there; with CORVALE_DIE_SIGNAL=STOP it is
// halted (SIGSTOP), a run still going for as long as the test lets it. With
// CORVALE_DIE_SIGNAL=PAUSE it is held up for up to 30 ms (a random time)
// after every open of the file, for reading too, and then goes on, as a
// run on a busy machine may be. With CORVALE_DIE_SIGNAL=FAIL the rename is
// not killed but fails (EIO), as one on a failing medium does.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <ctime>
#include <string>
#include <unistd.h>

#include "open_wrappers.h"

namespace {

// The call and text of CORVALE_DIE_AT ("" when not set).
std::string part(bool call)
{
    const char* at = std::getenv("CORVALE_DIE_AT");
    const char* colon = at ? std::strchr(at, ':') : nullptr;
    if (!colon)
        return {};
    return call ? std::string(at, size_t(colon - at)) : std::string(colon + 1);
}

void die()
{
    const char* how = std::getenv("CORVALE_DIE_SIGNAL");
    ::raise(how && std::strcmp(how, "STOP") == 0 ? SIGSTOP : SIGKILL);
}

bool pausing()
{
    const char* how = std::getenv("CORVALE_DIE_SIGNAL");
    return how && std::strcmp(how, "PAUSE") == 0;
}

void pause_a_moment()
{
    static unsigned seed = unsigned(::getpid()) ^ unsigned(::time(nullptr));
    const int err = errno;
    ::usleep(useconds_t(rand_r(&seed) % 30000));
    errno = err;
}

bool ends_with(const char* path, const std::string& text)
{
    const size_t n = path ? std::strlen(path) : 0;
    return !text.empty() && n >= text.size() && std::strcmp(path + n - text.size(), text.c_str()) == 0;
}

int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    const int fd = real_open(name, dirfd, path, flags, mode);
    if (fd >= 0 && part(true) == "open" && ends_with(path, part(false))) {
        if (pausing())
            pause_a_moment();
        else if (flags & (O_WRONLY | O_RDWR))
            die();
    }
    return fd;
}

}  // namespace


extern "C" {

int fsync(int fd)
{
    if (part(true) == "fsync") {
        char name[4096] = {};
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(self.c_str(), name, sizeof name - 1) > 0 && std::strstr(name, part(false).c_str()))
            die();
    }
    return reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"))(fd);
}

int link(const char* from, const char* to)
{
    const int made = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"))(from, to);
    if (made == 0 && part(true) == "link" && ends_with(to, part(false)))
        die();
    return made;
}

int rename(const char* from, const char* to)
{
    if (part(true) == "rename" && ends_with(to, part(false))) {
        const char* how = std::getenv("CORVALE_DIE_SIGNAL");
        if (how && std::strcmp(how, "FAIL") == 0) {
            errno = EIO;
            return -1;
        }
        die();
    }
    return reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"))(from, to);
}

}
