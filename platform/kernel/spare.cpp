// The spare file handle: /dev/null held from the start, given up only when
// the process has no other handle to give a save.
#include "pm_kernel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int spare = -1;

}  // namespace

BOOL DosKeepSpareHandle() {
    if (spare < 0) spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
    return spare >= 0 ? TRUE : FALSE;
}

BOOL DosUseSpareHandle() {
    if (spare < 0) return FALSE;
    // A copy of the spare tells whether any handle is free, without a file.
    const int probe = fcntl(spare, F_DUPFD_CLOEXEC, 0);
    if (probe >= 0) {
        close(probe);
        return FALSE;
    }
    if (errno != EMFILE) return FALSE;
    close(spare);
    spare = -1;
    return TRUE;
}
