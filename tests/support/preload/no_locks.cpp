// Loaded into a program under test (LD_PRELOAD): every flock fails with
// ENOLCK, as it does on a file system that keeps no locks (an NFS mount
// whose lock service is gone), which no test can count on having at hand.
#include <cerrno>

#include <sys/file.h>

extern "C" int flock(int fd, int operation) noexcept
{
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
