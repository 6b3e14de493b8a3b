// Why a file could not be loaded, in the host's words where it has them:
// said on standard error beside the message box, which may be on a display
// nobody sees.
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
    FILEIDENTITY id;
    if (DosQueryFileIdentity(host, QFI_OPENED, &id) != NO_ERROR) return std::strerror(errno);
    if (id.attrFile & FILE_DIRECTORY) return std::strerror(EISDIR);
    if (id.attrFile & FILE_SYSTEM) return "not a regular file";
    return ErrorText(result);
}
