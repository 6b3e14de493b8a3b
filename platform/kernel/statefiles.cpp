// The program's own files outside the user's folders: the state folder, its
// listing, and whole-file reads and writes that never leave a file half
// written.
#include "pm_kernel.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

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

USHORT CopyOut(const std::string& s, PSZ buffer, USHORT size) {
    if (s.size() + 1 > size) {
        if (size) buffer[0] = 0;
        return ERROR_BUFFER_OVERFLOW;
    }
    memcpy(buffer, s.c_str(), s.size() + 1);
    return NO_ERROR;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

USHORT DosQueryStateFolder(PCSZ pszName, PSZ pszHostFolder, USHORT cbHostFolder) {
    if (!pszName || !pszHostFolder) return ERROR_INVALID_PARAMETER;
    // A relative XDG_STATE_HOME is invalid by the base directory rules and
    // would put the copies wherever the program was started.
    std::string folder;
    const char* state = getenv("XDG_STATE_HOME");
    const char* home = getenv("HOME");
    if (state && state[0] == '/') folder = state;
    else if (home && home[0] == '/') folder = std::string(home) + "/.local/state";
    else {
        CopyOut("", pszHostFolder, cbHostFolder);
        return ERROR_PATH_NOT_FOUND;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (pszName[0]) {
        if (folder != "/") folder += '/';
        folder += pszName;
    }
    return CopyOut(folder, pszHostFolder, cbHostFolder);
}

USHORT DosCreateStateFolder(PCSZ pszHostFolder) {
    if (!pszHostFolder || pszHostFolder[0] != '/') return ERROR_PATH_NOT_FOUND;
    std::string path = pszHostFolder;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return NO_ERROR;
    // Each folder on the way in turn, so that every one made is the owner's alone.
    for (size_t next = 1; next <= path.size(); ++next) {
        if (next != path.size() && path[next] != '/') continue;
        const std::string part = path.substr(0, next);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return ErrorOf(errno);
    }
    if (stat(path.c_str(), &st) != 0) return ErrorOf(errno);
    return S_ISDIR(st.st_mode) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

USHORT DosListStateFolder(PCSZ pszHostFolder, PCH pchNames, ULONG cbNames, PULONG pcNames) {
    if (!pszHostFolder || !pcNames) return ERROR_INVALID_PARAMETER;
    *pcNames = 0;
    DIR* dir = opendir(pszHostFolder);
    if (!dir) return ErrorOf(errno);
    const int dirFd = dirfd(dir);
    USHORT rc = NO_ERROR;
    ULONG used = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
        struct stat st;
        if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const size_t n = strlen(e->d_name) + 1;
        if (!pchNames || n > cbNames - used) {
            rc = ERROR_BUFFER_OVERFLOW;
            continue;
        }
        memcpy(pchNames + used, e->d_name, n);
        used += static_cast<ULONG>(n);
        ++*pcNames;
    }
    closedir(dir);
    return rc;
}

USHORT DosReadStateFile(PCSZ pszHostPath, PVOID pBuf, ULONG cbBuf, PULONG pcbRead) {
    if (!pszHostPath || !pcbRead || (!pBuf && cbBuf)) return ERROR_INVALID_PARAMETER;
    *pcbRead = 0;
    const int fd = open(pszHostPath, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ErrorOf(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    // Read one byte past the room, so that a file grown since fstat still counts as too large.
    char* data = static_cast<char*>(pBuf);
    ULONG got = 0;
    USHORT rc = NO_ERROR;
    for (;;) {
        char spare;
        char* into = got < cbBuf ? data + got : &spare;
        const size_t want = got < cbBuf ? cbBuf - got : 1;
        const ssize_t n = read(fd, into, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            rc = ErrorOf(errno);
            break;
        }
        if (n == 0) break;
        if (got >= cbBuf) {
            rc = ERROR_BUFFER_OVERFLOW;
            break;
        }
        got += static_cast<ULONG>(n);
    }
    close(fd);
    *pcbRead = rc == NO_ERROR ? got : 0;
    return rc;
}

USHORT DosWriteStateFile(PCSZ pszHostPath, const void* pData, ULONG cbData) {
    if (!pszHostPath || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
    const std::string path = pszHostPath;
    std::string temporary = path + ".XXXXXX";
    // mkstemp makes the file for its owner alone.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return ErrorOf(errno);
    const bool written = WriteAll(fd, static_cast<const char*>(pData), cbData) && fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 || !written) {
        unlink(temporary.c_str());
        return ErrorOf(written ? EIO : error);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        unlink(temporary.c_str());
        return ErrorOf(renameError);
    }
    SyncFolder(FolderOf(path));
    return NO_ERROR;
}

USHORT DosDeleteStateFile(PCSZ pszHostPath) {
    if (!pszHostPath) return ERROR_INVALID_PARAMETER;
    if (unlink(pszHostPath) == 0 || errno == ENOENT) return NO_ERROR;
    return ErrorOf(errno);
}

USHORT DosQueryHostTime(long long* pllNanoseconds) {
    if (!pllNanoseconds) return ERROR_INVALID_PARAMETER;
    timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return ERROR_INVALID_PARAMETER;
    *pllNanoseconds = ts.tv_sec * 1000000000LL + ts.tv_nsec;
    return NO_ERROR;
}
