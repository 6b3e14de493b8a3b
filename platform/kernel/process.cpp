// What the process needs before anything else runs: descriptors 0 to 2
// open, so that no file, pipe or connection of ours takes their place and
// receives what is written to standard error; and a file-size limit or a
// closed pipe that fail a write rather than end the program.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "pm_kernel.h"

USHORT DosHostPrepareProcess(void) {
    USHORT rc = NO_ERROR;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one.
        const int got = open("/dev/null", O_RDWR);
        if (got != fd) {
            if (got >= 0) close(got);
            rc = ERROR_INVALID_HANDLE;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    return rc;
}
