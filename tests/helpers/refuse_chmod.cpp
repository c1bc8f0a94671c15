// Loaded into a process by LD_PRELOAD (tests/utilities/shared_folder_test.cpp):
// every change of a file's mode is refused with EPERM, as a FAT stick
// mounted without showexec refuses each mode it cannot hold.
#include <cerrno>
#include <sys/stat.h>

extern "C" {

int chmod(const char*, mode_t)
{
    errno = EPERM;
    return -1;
}

int fchmod(int, mode_t)
{
    errno = EPERM;
    return -1;
}

int fchmodat(int, const char*, mode_t, int)
{
    errno = EPERM;
    return -1;
}

}
