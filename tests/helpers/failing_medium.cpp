// Loaded into a process by LD_PRELOAD (tests/utilities/database_copy_test.cpp):
// the file named by CORVALE_FAILING_FILE (an absolute path; one ending in
// "*" names every file whose path begins with the rest, as a file made
// under a name of its own with its journal) lies on a medium that stops
// working part-way, as a stick pulled out or a failing disk does.
// CORVALE_FAILING_AFTER says when:
//   reads:N  after N reads of the file have been answered;
//   fsync:N  after N syncs of the file to the medium have been answered.
// From then on every read, write and sync of the file fails with EIO, and
// so does every open of it. Other files are not touched.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include "open_wrappers.h"
#include "preload_calls.h"

namespace {

bool g_failed = false;
long g_reads = 0;
long g_syncs = 0;

const char* failing_file()
{
    const char* file = std::getenv("CORVALE_FAILING_FILE");
    return file && *file ? file : nullptr;
}

// The count after which the medium fails for the kind of call ("reads",
// "fsync"); -1 when it is not the kind named.
long limit_for(const char* kind)
{
    const char* after = std::getenv("CORVALE_FAILING_AFTER");
    const char* colon = after ? std::strchr(after, ':') : nullptr;
    if (!colon || std::strncmp(after, kind, size_t(colon - after)) != 0 || std::strlen(kind) != size_t(colon - after))
        return -1;
    return std::strtol(colon + 1, nullptr, 10);
}

bool is_failing_fd(int fd)
{
    const char* file = failing_file();
    if (!file)
        return false;
    const std::string path = open_file_path(fd);
    if (path.empty())
        return false;
    const size_t len = std::strlen(file);
    if (len > 0 && file[len - 1] == '*')
        return path.compare(0, len - 1, file, len - 1) == 0;
    return path == file;
}

// Whether a call of the kind on fd fails, counting the ones answered.
bool fails(int fd, const char* kind, long* count)
{
    if (!is_failing_fd(fd))
        return false;
    if (g_failed) {
        errno = EIO;
        return true;
    }
    const long limit = limit_for(kind);
    if (limit == 0) {
        g_failed = true;
        errno = EIO;
        return true;
    }
    // Answered; the medium fails right after the last one it answers.
    if (limit > 0 && ++*count >= limit)
        g_failed = true;
    return false;
}

int opened(const char* name, int dirfd, const char* path, int flags, mode_t mode)
{
    const int fd = real_open(name, dirfd, path, flags, mode);
    if (fd >= 0 && g_failed && is_failing_fd(fd)) {
        ::close(fd);
        errno = EIO;
        return -1;
    }
    return fd;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buf, size_t count)
{
    if (fails(fd, "reads", &g_reads))
        return -1;
    return next_call<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    if (fails(fd, "reads", &g_reads))
        return -1;
    return next_call<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset)
{
    if (fails(fd, "reads", &g_reads))
        return -1;
    return next_call<ssize_t (*)(int, void*, size_t, off_t)>("pread64")(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count)
{
    if (is_failing_fd(fd) && g_failed) {
        errno = EIO;
        return -1;
    }
    return next_call<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    if (is_failing_fd(fd) && g_failed) {
        errno = EIO;
        return -1;
    }
    return next_call<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset)
{
    if (is_failing_fd(fd) && g_failed) {
        errno = EIO;
        return -1;
    }
    return next_call<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, buf, count, offset);
}

int fsync(int fd)
{
    if (fails(fd, "fsync", &g_syncs))
        return -1;
    return next_call<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    if (fails(fd, "fsync", &g_syncs))
        return -1;
    return next_call<int (*)(int)>("fdatasync")(fd);
}

}  // extern "C"
