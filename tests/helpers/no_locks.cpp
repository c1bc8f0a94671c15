// Loaded into a process by LD_PRELOAD (tests/utilities/shared_folder_test.cpp):
// every file answers a lock as one on a share whose lock service is not
// running does: flock is refused with ENOLCK, so that no run of a job can
// tell whether another run is still going.
#include <cerrno>
#include <sys/file.h>

extern "C" {

int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}

}
