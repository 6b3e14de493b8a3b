// The user's files as the editor reads them and asks about them: whole
// reads, a file's identity, and the home folder.
#include "kernel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kernel {

// A missing file comes out as ERROR_PATH_NOT_FOUND, so a caller that must tell a missing file from
// a missing folder tests ENOENT itself first, as DosQueryFileIdentity does. An errno not listed
// becomes ERROR_ACCESS_DENIED, so the result is never NO_ERROR.
USHORT ErrorOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

namespace {

// The LL constant makes the product long long whatever the width of tv_sec: 1 s and 500000000 ns
// give 1500000000.
long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// Reads until the end, one byte past the room, so that a file grown since
// it was measured still counts as too large.
USHORT ReadToEnd(int fd, char* data, ULONG room, ULONG* got) {
    *got = 0;
    for (;;) {
        char spare;
        // With room for 4 bytes and 4 read, the next read goes to spare: 0 means the file fitted
        // exactly, 1 means ERROR_BUFFER_OVERFLOW. With no room, data is never written to, so it
        // may be null.
        char* into = *got < room ? data + *got : &spare;
        const size_t want = *got < room ? room - *got : 1;
        const ssize_t n = read(fd, into, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrorOf(errno);
        if (n == 0) return NO_ERROR;
        if (*got >= room) return ERROR_BUFFER_OVERFLOW;
        *got += static_cast<ULONG>(n);
    }
}

}  // namespace

void IdentityOf(const struct stat& st, PFILEIDENTITY pfid) {
    pfid->ullDevice = st.st_dev;
    pfid->ullInode = st.st_ino;
    pfid->ullSize = static_cast<unsigned long long>(st.st_size);
    pfid->llModified = Nanoseconds(st.st_mtim);
    pfid->llChanged = Nanoseconds(st.st_ctim);
    // Judged by type alone, since a stat does not say whether this process may write; read-only is
    // found by ModeAttributes, which needs the path.
    pfid->attrFile = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : S_ISREG(st.st_mode) ? FILE_NORMAL : FILE_SYSTEM;
}

USHORT ReadWholeFile(PCSZ hostPath, int openFlags, PVOID buffer, ULONG size, PULONG read, struct stat* st) {
    *read = 0;
    // Opened without waiting, so that a pipe cannot hang the read; only a
    // regular file passes.
    const int fd = open(hostPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | openFlags);
    if (fd < 0) return ErrorOf(errno);
    USHORT rc = NO_ERROR;
    ULONG got = 0;
    // fstat comes first so that st is filled even when the file is then refused for its type or
    // size.
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode))
        rc = ERROR_ACCESS_DENIED;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        rc = ErrorOf(errno);
    else if (static_cast<unsigned long long>(st->st_size) > size)
        rc = ERROR_BUFFER_OVERFLOW;
    else
        rc = ReadToEnd(fd, static_cast<char*>(buffer), size, &got);
    close(fd);
    *read = rc == NO_ERROR ? got : 0;
    return rc;
}

const char* HomeFolder() {
    const char* home = getenv("HOME");
    // An unset, empty or relative HOME gives null. The string belongs to the environment, so
    // callers copy it and do not free it.
    return home && home[0] == '/' ? home : nullptr;
}

}  // namespace kernel

USHORT DosQueryFileIdentity(PCSZ pszHostPath, USHORT fsHow, PFILEIDENTITY pfid) {
    if (!pszHostPath || !pfid) return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (fsHow & QFI_OPENED) {
        const int fd = open(pszHostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : kernel::ErrorOf(errno);
        const bool got = fstat(fd, &st) == 0;
        // Kept because close may overwrite errno.
        const int error = errno;
        close(fd);
        errno = error;
        if (!got) return kernel::ErrorOf(error);
        kernel::IdentityOf(st, pfid);
        return NO_ERROR;
    }
    // errno stays as stat or access left it: the caller may tell it.
    if (stat(pszHostPath, &st) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : kernel::ErrorOf(errno);
    kernel::IdentityOf(st, pfid);
    // Replaces the attribute IdentityOf set by type with one that can also be FILE_READONLY.
    pfid->attrFile = kernel::ModeAttributes(pszHostPath, st);
    return NO_ERROR;
}

USHORT DosReadHostFile(PCSZ pszHostPath, PVOID pBuf, ULONG cbBuf, PULONG pcbRead, PFILEIDENTITY pfid) {
    if (!pszHostPath || !pcbRead || !pfid || (!pBuf && cbBuf)) return ERROR_INVALID_PARAMETER;
    // Zeroed because a failed open leaves it unfilled, and IdentityOf reads it regardless.
    struct stat st {};
    const USHORT rc = kernel::ReadWholeFile(pszHostPath, 0, pBuf, cbBuf, pcbRead, &st);
    // Filled on failure too: after ERROR_BUFFER_OVERFLOW, ullSize holds the size measured when the
    // file was opened.
    kernel::IdentityOf(st, pfid);
    return rc;
}

USHORT DosQueryHomeFolder(PSZ pszHostFolder, USHORT cbHostFolder) {
    if (!pszHostFolder || cbHostFolder == 0) return ERROR_INVALID_PARAMETER;
    pszHostFolder[0] = 0;
    const char* home = kernel::HomeFolder();
    if (!home) return ERROR_PATH_NOT_FOUND;
    const size_t n = strlen(home);
    // The terminating null counts: "/home/u" has 7 characters and needs 8 bytes. On failure the
    // buffer holds an empty string.
    if (n + 1 > cbHostFolder) return ERROR_BUFFER_OVERFLOW;
    memcpy(pszHostFolder, home, n + 1);
    return NO_ERROR;
}
