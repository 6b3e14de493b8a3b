// The program's own files outside the user's folders: the state folder, its
// listing, and whole-file reads and writes that never leave a file half
// written.
#include "kernel_internal.h"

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

using kernel::ErrorOf;

// The size must count the terminating null, so a five-character string needs size 6. When it does
// not fit, the buffer is left holding an empty string instead of a cut-off path that would name
// some other folder. A size of 0 writes nothing.
USHORT CopyOut(const std::string& s, PSZ buffer, USHORT size) {
    if (s.size() + 1 > size) {
        if (size) buffer[0] = 0;
        return ERROR_BUFFER_OVERFLOW;
    }
    memcpy(buffer, s.c_str(), s.size() + 1);
    return NO_ERROR;
}

}  // namespace

USHORT DosQueryStateFolder(PCSZ pszName, PSZ pszHostFolder, USHORT cbHostFolder) {
    if (!pszName || !pszHostFolder) return ERROR_INVALID_PARAMETER;
    // A relative XDG_STATE_HOME is invalid by the base directory rules and
    // would put the copies wherever the program was started.
    std::string folder;
    const char* state = getenv("XDG_STATE_HOME");
    const char* home = kernel::HomeFolder();
    if (state && state[0] == '/') folder = state;
    else if (home) folder = std::string(home) + "/.local/state";
    else {
        // The caller's buffer is emptied here too, and the result of the copy is dropped because
        // the missing path is the error to report.
        CopyOut("", pszHostFolder, cbHostFolder);
        return ERROR_PATH_NOT_FOUND;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // An empty name asks for the base folder itself. The root keeps its one slash: "/" with "abc"
    // gives "/abc", not "//abc".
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
        // Cuts only before a slash or at the end: "/a/b" yields "/a" at 2, then "/a/b" at 4.
        // Starting at 1 skips the leading slash.
        if (next != path.size() && path[next] != '/') continue;
        const std::string part = path.substr(0, next);
        // EEXIST lets folders that are already there pass, with their mode unchanged. A plain file
        // gives EEXIST as well, which is why the path is checked again after the loop.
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
        // Some file systems report no type, so DT_UNKNOWN goes on to fstatat, which decides.
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
        struct stat st;
        if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const size_t n = strlen(e->d_name) + 1;
        // Names are packed one after another, each with its null. With 10 bytes and 7 used, a
        // three-letter name needs 4 and is left out, but a shorter one later may still fit, so
        // after an overflow the count covers only the names stored.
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
    struct stat st;
    return kernel::ReadWholeFile(pszHostPath, O_NOFOLLOW, pBuf, cbBuf, pcbRead, &st);
}

USHORT DosWriteStateFile(PCSZ pszHostPath, const void* pData, ULONG cbData) {
    if (!pszHostPath || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
    return kernel::WritePrivateFile(pszHostPath, static_cast<const char*>(pData), cbData);
}

USHORT DosDeleteStateFile(PCSZ pszHostPath) {
    if (!pszHostPath) return ERROR_INVALID_PARAMETER;
    // A file that is already gone counts as deleted.
    if (unlink(pszHostPath) == 0 || errno == ENOENT) return NO_ERROR;
    return ErrorOf(errno);
}

USHORT DosQueryHostTime(long long* pllNanoseconds) {
    if (!pllNanoseconds) return ERROR_INVALID_PARAMETER;
    timespec ts;
    // This is wall time and can jump when the clock is set, so differences between two readings
    // are not reliable durations.
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return ERROR_INVALID_PARAMETER;
    *pllNanoseconds = ts.tv_sec * 1000000000LL + ts.tv_nsec;
    return NO_ERROR;
}
