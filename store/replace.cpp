// Replacing a file without ever leaving it half written: the new contents go
// to a temporary file beside the target, are synced, and are renamed over it;
// where that cannot be done, they are written in place with the old bytes
// kept to put back.
#include "textio.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>    // renameat2
#include <cstdlib>   // mkstemp
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxLinkDepth = 40;
constexpr size_t kPathSize = 4096;

long long failAfter = -1;   // FailWritesAfter

bool CopyPath(char* to, size_t size, const char* from) {
    size_t n = strlen(from);
    if (n + 1 > size) return false;
    memcpy(to, from, n + 1);
    return true;
}

// The directory part of path into dir.
bool DirectoryOf(const char* path, char* dir, size_t size) {
    char copy[kPathSize];
    if (!CopyPath(copy, sizeof copy, path)) return false;
    return CopyPath(dir, size, dirname(copy));
}

// Follows symbolic links to the file that is really written: the link keeps
// pointing at it. A link to nowhere names the file to create.
bool FollowLinks(const char* path, char* target, size_t size) {
    if (!CopyPath(target, size, path)) return false;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st;
        if (lstat(target, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[kPathSize];
        ssize_t n = readlink(target, link, sizeof link - 1);
        if (n < 0) return false;
        link[n] = 0;
        if (link[0] == '/') {
            if (!CopyPath(target, size, link)) return false;
        } else {
            char dir[kPathSize];
            if (!DirectoryOf(target, dir, sizeof dir)) return false;
            const size_t dirLength = strlen(dir), linkLength = strlen(link);
            if (dirLength + 1 + linkLength + 1 > size) return false;
            memcpy(target, dir, dirLength);
            target[dirLength] = '/';
            memcpy(target + dirLength + 1, link, linkLength + 1);
        }
    }
    return false;   // a loop of links
}

unsigned CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Writes all of data at offset; false (errno set) when any of it fails.
bool WriteAt(int fd, const char* data, size_t size, off_t offset) {
    if (failAfter >= 0 && static_cast<unsigned long long>(failAfter) < size) {
        size = static_cast<size_t>(failAfter);
        failAfter = -1;
        if (!WriteAt(fd, data, size, offset)) return false;
        errno = ENOSPC;
        return false;
    }
    if (failAfter >= 0) failAfter -= static_cast<long long>(size);
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool ReadAll(int fd, std::vector<char>* bytes, size_t size) {
    bytes->resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, bytes->data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the room for size bytes the file's own, so that writing them cannot
// run out of space. A file system that cannot reserve is written all the same.
bool ReserveRoom(int fd, size_t size) {
    if (size == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

// A completed rename is only durable once its folder is synced too.
bool SyncFolderOf(const char* path) {
    char dir[kPathSize];
    if (!DirectoryOf(path, dir, sizeof dir)) return false;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

bool WriteSyncAndStat(int fd, const char* data, size_t size, struct stat* written) {
    return WriteAt(fd, data, size, 0) && fsync(fd) == 0 && fstat(fd, written) == 0;
}

// Over the old contents: the old bytes are read first and written back
// after any failure, within room that was the file's all along.
bool WriteInPlace(const char* target, const char* data, size_t size, struct stat* written) {
    int fd = open(target, O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::vector<char> old;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(fd, &old, static_cast<size_t>(st.st_size)) ||
        !ReserveRoom(fd, size)) {
        close(fd);
        return false;
    }
    if (WriteAt(fd, data, size, 0) && ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0 &&
        fstat(fd, written) == 0)
        return close(fd) == 0;
    const int error = errno;
    if (WriteAt(fd, old.data(), old.size(), 0) && ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
    close(fd);
    errno = error;
    return false;
}

// Puts the finished temporary file under the target's name; with mustBeNew
// never over a file that is already there.
bool MoveIntoPlace(const char* temporary, const char* target, bool mustBeNew) {
    if (!mustBeNew) return rename(temporary, target) == 0;
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name cannot replace anything either.
    if (link(temporary, target) != 0) return false;
    unlink(temporary);
    return true;
}

// Beside the target: returns 1 when written, 0 when it failed, -1 when no
// temporary file could be made there (nothing was written).
int WriteBeside(const char* target, const struct stat* old, const char* data, size_t size, bool mustBeNew,
                struct stat* written) {
    char temporary[kPathSize];
    static constexpr char kTemplate[] = "/.velmar-save-XXXXXX";
    if (!DirectoryOf(target, temporary, sizeof temporary)) return 0;
    const size_t dirLength = strlen(temporary);
    if (dirLength + sizeof kTemplate > sizeof temporary) return 0;
    memcpy(temporary + dirLength, kTemplate, sizeof kTemplate);
    int fd = mkstemp(temporary);
    if (fd < 0) return -1;
    // The new file takes the old one's permissions, or the usual ones for a new file.
    const mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~CurrentUmask());
    bool ok = fchmod(fd, mode) == 0;
    if (ok && old && fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Not the owner: the replacement stays ours, which is all we can do.
    }
    ok = ok && WriteSyncAndStat(fd, data, size, written);
    ok = (close(fd) == 0) && ok;
    // The rename is atomic: the name holds the old file or the new one, each whole.
    ok = ok && MoveIntoPlace(temporary, target, mustBeNew);
    if (!ok) {
        const int error = errno;
        unlink(temporary);
        errno = error;
        return 0;
    }
    return SyncFolderOf(target) ? 1 : 0;
}

}  // namespace

void FailWritesAfter(long long bytes) { failAfter = bytes < 0 ? -1 : bytes; }

bool ReplaceFile(const char* hostPath, const char* data, size_t size, bool mustBeNew, struct stat* written) {
    char target[kPathSize];
    if (!FollowLinks(hostPath, target, sizeof target)) return false;
    struct stat st;
    const bool existed = stat(target, &st) == 0;
    if (existed && (!S_ISREG(st.st_mode) || mustBeNew)) return false;
    if (!existed && errno != ENOENT) return false;
    // Renaming would split the file from its other names.
    if (existed && st.st_nlink > 1) return WriteInPlace(target, data, size, written);
    const int beside = WriteBeside(target, existed ? &st : nullptr, data, size, mustBeNew, written);
    if (beside >= 0) return beside == 1;
    return existed && WriteInPlace(target, data, size, written);
}
