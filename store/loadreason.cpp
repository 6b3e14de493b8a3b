// Why a file could not be loaded, in the host's words where it has them:
// said on standard error beside the message box, which may be on a display
// nobody sees.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store.h"

const CHAR* LoadFailureReason(const CHAR* name, SHORT result) {
    if (result != LOAD_OPEN_FAILURE) return ErrorText(result);
    // No name: the host's could not be written in code page 850.
    if (!name) return "the name cannot be used here";
    char host[CCHMAXHOSTPATH];
    const USHORT rc = DosMapHostPath(name, host, sizeof host);
    if (rc == ERROR_FILENAME_EXCED_RANGE) return std::strerror(ENAMETOOLONG);
    if (rc != NO_ERROR) return std::strerror(ENOENT);
    // Looked at again as the load opens it: without waiting, since a pipe
    // must not hang the answer either.
    const int fd = open(host, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st;
    const bool got = fstat(fd, &st) == 0;
    close(fd);
    if (got && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (got && !S_ISREG(st.st_mode)) return "not a regular file";
    return ErrorText(result);
}
