// Loaded into a process by LD_PRELOAD (tests/utilities/database_copy_test.cpp):
// every file in the folder named by CORVALE_DAMAGING_FOLDER is damaged as
// it is written, as a failing medium damages it: whatever is written there
// past the file's first 4096 bytes lands with its first byte changed. The
// write itself reports success.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include "preload_calls.h"

namespace {

// Whether the file open on fd lies in the damaging folder.
bool damaged_here(int fd)
{
    const char* folder = std::getenv("CORVALE_DAMAGING_FOLDER");
    if (!folder || !*folder)
        return false;
    const std::string f = folder;
    const std::string p = open_file_path(fd);
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

// The bytes as the medium keeps them.
std::vector<char> as_kept(const void* buf, size_t count, off_t offset)
{
    std::vector<char> out(static_cast<const char*>(buf), static_cast<const char*>(buf) + count);
    if (count > 0 && offset >= 4096)
        out[0] = char(out[0] ^ 0x5a);
    return out;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count)
{
    static auto next = next_call<ssize_t (*)(int, const void*, size_t)>("write");
    if (!damaged_here(fd))
        return next(fd, buf, count);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const std::vector<char> kept = as_kept(buf, count, at);
    return next(fd, kept.data(), count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    static auto next = next_call<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (!damaged_here(fd))
        return next(fd, buf, count, offset);
    const std::vector<char> kept = as_kept(buf, count, offset);
    return next(fd, kept.data(), count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset)
{
    static auto next = next_call<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    if (!damaged_here(fd))
        return next(fd, buf, count, offset);
    const std::vector<char> kept = as_kept(buf, count, offset);
    return next(fd, kept.data(), count, offset);
}

}  // extern "C"
