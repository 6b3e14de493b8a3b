// Replacing a file without ever leaving it half written: the new contents go
// to a temporary file beside the target, are synced, and are renamed over it;
// where that cannot be done, or the new file could not be what the old one
// was (owner, group, mode, extended attributes), they are written in place
// with the old bytes kept to put back. The program's own state files and the
// user's files are written by the same code.
#include "kernel_hooks.h"
#include "kernel_internal.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>    // renameat2
#include <cstdlib>   // mkostemp
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxLinkDepth = 40;
constexpr size_t kPathSize = 4096;

// What a write did; Done to Damaged as DosReplaceFile tells them.
enum class Written {
    Done,       // the file holds the new contents
    Unsynced,   // it does, but its folder could not be synced
    Failed,     // nothing was changed
    Taken,      // the name was to be new and is taken
    Damaged,    // written over in place, failed, and the old bytes could not be put back
    InPlace,    // WriteBeside only: to be written in place instead
};

long long failAfter = -1;   // FailWritesAfter

struct Hook {
    int error = 0;
    std::function<void()> before;
};
Hook hooks[static_cast<size_t>(SaveStep::Count)];

// Runs the test hook of a step; false, with errno set, when it is to fail.
bool Step(SaveStep step) {
    Hook& hook = hooks[static_cast<size_t>(step)];
    if (hook.before) hook.before();
    if (hook.error == 0) return true;
    errno = hook.error;
    return false;
}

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

// What a volume answers when it cannot hold what was asked of it: a mode,
// an owner, a group, or a second name (FAT and exFAT, directly or through
// FUSE).
bool CannotHoldAttributes(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// Makes the file size bytes long. A file already that long is left alone:
// FAT through FUSE refuses a truncation that does not shorten.
bool SetLength(int fd, size_t size) {
    struct stat st;
    if (fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) == size) return true;
    return ftruncate(fd, static_cast<off_t>(size)) == 0;
}

unsigned CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Writes all of data from the file's start; false (errno set) when any of it
// fails. *done is how much was written all the same.
bool WriteAll(int fd, const char* data, size_t size, size_t* done) {
    *done = 0;
    size_t allowed = size;
    bool injected = false;
    if (failAfter >= 0 && static_cast<unsigned long long>(failAfter) < size) {
        allowed = static_cast<size_t>(failAfter);
        injected = true;
        failAfter = -1;
    } else if (failAfter >= 0) {
        failAfter -= static_cast<long long>(size);
    }
    while (*done < allowed) {
        ssize_t n = pwrite(fd, data + *done, allowed - *done, static_cast<off_t>(*done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        *done += static_cast<size_t>(n);
    }
    if (injected) errno = ENOSPC;
    return !injected;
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
    if (!Step(SaveStep::FolderSync)) return false;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

// The old bytes, read through a descriptor of their own: FAT through FUSE
// writes to the wrong place on a descriptor that has been read from.
bool ReadOldBytes(const char* target, struct stat* st, std::vector<char>* old) {
    const int fd = open(target, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fstat(fd, st) == 0 && S_ISREG(st->st_mode) && ReadAll(fd, old, static_cast<size_t>(st->st_size));
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

// The file opened for writing, if it is still the one whose bytes were read; else -1.
int OpenSameFile(const char* target, const struct stat& read) {
    const int fd = open(target, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_dev == read.st_dev && st.st_ino == read.st_ino) return fd;
    close(fd);
    errno = ESTALE;
    return -1;
}

// Over the old contents: the old bytes are read first and, after any
// failure, written back over as much as was changed, within room that was
// the file's all along. Each pass writes from the start up, on a descriptor
// of its own.
Written WriteInPlace(const char* target, const char* data, size_t size, struct stat* written) {
    struct stat st;
    std::vector<char> old;
    if (!ReadOldBytes(target, &st, &old)) return Written::Failed;
    int fd = OpenSameFile(target, st);
    if (fd < 0) return Written::Failed;
    if (!ReserveRoom(fd, size)) {
        const int error = errno;
        close(fd);
        errno = error;
        return Written::Failed;
    }
    size_t done = 0;
    if (WriteAll(fd, data, size, &done) && SetLength(fd, size) && fsync(fd) == 0 && fstat(fd, written) == 0) {
        // Synced, the new contents are the file's, whatever close says.
        close(fd);
        return Written::Done;
    }
    const int error = errno;
    if (fstat(fd, written) != 0) *written = {};
    close(fd);
    // Bytes past what was written are still the old ones: a write limit
    // that stopped the new contents does not stop putting the old back.
    size_t restored = 0;
    fd = Step(SaveStep::WriteBack) ? OpenSameFile(target, st) : -1;
    const bool kept = fd >= 0 && WriteAll(fd, old.data(), std::min(done, old.size()), &restored) &&
                      SetLength(fd, old.size());
    if (kept) fsync(fd);
    if (fd >= 0) {
        fstat(fd, written);
        close(fd);
    }
    errno = error;
    return kept ? Written::Failed : Written::Damaged;
}

// The extended attribute names of a file, or of fd when path is null; none
// where the file system has none.
bool ListAttributes(const char* path, int fd, std::vector<std::string>* names) {
    names->clear();
    std::vector<char> list;
    for (int tries = 0; tries < 8; ++tries) {
        ssize_t n = path ? listxattr(path, nullptr, 0) : flistxattr(fd, nullptr, 0);
        if (n < 0) return errno == ENOTSUP;
        list.resize(static_cast<size_t>(n) + 1);
        n = path ? listxattr(path, list.data(), list.size()) : flistxattr(fd, list.data(), list.size());
        if (n < 0 && errno == ERANGE) continue;   // it grew meanwhile
        if (n < 0) return false;
        for (size_t at = 0; at < static_cast<size_t>(n);) {
            names->emplace_back(list.data() + at);
            at += names->back().size() + 1;
        }
        return true;
    }
    return false;
}

bool ReadAttribute(const char* path, const std::string& name, std::vector<char>* value) {
    for (int tries = 0; tries < 8; ++tries) {
        ssize_t n = getxattr(path, name.c_str(), nullptr, 0);
        if (n < 0) return false;
        value->resize(static_cast<size_t>(n) + 1);
        n = getxattr(path, name.c_str(), value->data(), value->size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return false;
        value->resize(static_cast<size_t>(n));
        return true;
    }
    return false;
}

// Gives the new file the old one's extended attributes (ACLs among them),
// and takes away any it got that the old one lacks, such as a folder's
// default ACL. False when the two cannot be made the same.
bool CopyAttributes(const char* from, int fd) {
    std::vector<std::string> names, got;
    if (!ListAttributes(from, -1, &names)) return false;
    std::vector<char> value;
    for (const std::string& name : names) {
        if (!ReadAttribute(from, name, &value) || !Step(SaveStep::Attributes) ||
            fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    if (!ListAttributes(nullptr, fd, &got)) return false;
    for (const std::string& name : got) {
        if (std::find(names.begin(), names.end(), name) == names.end() && fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    return true;
}

// Gives the new file the old one's owner and group, each changed only where
// it differs: a member of the file's group can keep the group, though not
// the owner.
bool TakeOwnership(int fd, const struct stat& old) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (st.st_uid != old.st_uid && (!Step(SaveStep::Owner) || fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0))
        return false;
    if (st.st_gid != old.st_gid && (!Step(SaveStep::Group) || fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0))
        return false;
    return true;
}

// Makes the new file what the old one was, in an order that keeps each
// step: the owner first, since a change of owner clears the set-user-ID
// and set-group-ID bits, and writing does as well; then the contents, the
// attributes, and the mode last (newMode when there is no old file). False
// (errno set) when something failed; *same false when the file could not be
// made the same as the old one.
bool FillNewFile(int fd, const char* target, const struct stat* old, mode_t newMode, const char* data, size_t size,
                 bool* same) {
    *same = !old || TakeOwnership(fd, *old);
    if (!*same) return false;
    size_t done = 0;
    if (!WriteAll(fd, data, size, &done)) return false;
    *same = !old || CopyAttributes(target, fd);
    if (!*same) return false;
    // The new file takes the old one's permissions, or those given for a new file.
    const mode_t mode = old ? (old->st_mode & 07777) : newMode;
    if (!Step(SaveStep::Mode) || fchmod(fd, mode) != 0) {
        // A volume that cannot hold modes (FAT, exFAT) refuses: a new file
        // has the volume's, an old one keeps its own when written in place.
        if (!CannotHoldAttributes(errno)) return false;
        *same = !old;
        if (old) return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    *same = !old || (st.st_uid == old->st_uid && st.st_gid == old->st_gid && (st.st_mode & 07777) == mode);
    return *same && fsync(fd) == 0;
}

// Puts the finished temporary file under the target's name; with mustBeNew
// never over a file that is already there.
bool MoveIntoPlace(const char* temporary, const char* target, bool mustBeNew) {
    if (!Step(SaveStep::Rename)) return false;
    if (!mustBeNew) return rename(temporary, target) == 0;
    if (Step(SaveStep::NoReplace) && renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name cannot replace anything either.
    if (Step(SaveStep::SecondName) && link(temporary, target) == 0) {
        unlink(temporary);
        return true;
    }
    if (!CannotHoldAttributes(errno)) return false;
    // Nor links (FAT through FUSE): the name is claimed by an empty file of
    // ours, so that nothing that appears meanwhile is replaced.
    const int claim = open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) return false;
    close(claim);
    if (rename(temporary, target) == 0) return true;
    const int error = errno;
    unlink(target);
    errno = error;
    return false;
}

// Beside the target; InPlace when no temporary file could be made there or
// it could not be made the same as the old file (the target is untouched).
Written WriteBeside(const char* target, const struct stat* old, mode_t newMode, const char* data, size_t size,
                    bool mustBeNew, struct stat* written) {
    char temporary[kPathSize];
    static constexpr char kTemplate[] = "/.velmar-save-XXXXXX";
    if (!DirectoryOf(target, temporary, sizeof temporary)) return Written::Failed;
    const size_t dirLength = strlen(temporary);
    if (dirLength + sizeof kTemplate > sizeof temporary) return Written::Failed;
    memcpy(temporary + dirLength, kTemplate, sizeof kTemplate);
    int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return Written::InPlace;
    bool same = true;
    struct stat st;
    bool ok = FillNewFile(fd, target, old, newMode, data, size, &same) && fstat(fd, &st) == 0;
    ok = (close(fd) == 0) && ok;
    // The rename is atomic: the name holds the old file or the new one, each whole.
    ok = ok && MoveIntoPlace(temporary, target, mustBeNew);
    if (!ok) {
        const int error = errno;
        unlink(temporary);
        errno = error;
        if (!same) return Written::InPlace;
        return mustBeNew && error == EEXIST ? Written::Taken : Written::Failed;
    }
    // The new file is in place: the save is done, durable or not.
    *written = st;
    return SyncFolderOf(target) ? Written::Done : Written::Unsynced;
}

// A process with no file handle left still saves: the kernel's spare is
// given up for the save and taken back after it.
struct SpareHandleForSave {
    const BOOL used = DosUseSpareHandle();
    ~SpareHandleForSave() {
        if (used) DosKeepSpareHandle();
    }
};


// The usual mode of a new file: what the umask leaves of 0666.
mode_t UsualMode() { return 0666 & ~CurrentUmask(); }

Written Replace(const char* hostPath, const char* data, size_t size, bool mustBeNew, struct stat* written) {
    SpareHandleForSave spare;
    char target[kPathSize];
    if (!FollowLinks(hostPath, target, sizeof target)) return Written::Failed;
    struct stat st;
    const bool existed = stat(target, &st) == 0;
    if (existed && mustBeNew) return Written::Taken;
    if (existed && !S_ISREG(st.st_mode)) return Written::Failed;
    if (!existed && errno != ENOENT) return Written::Failed;
    // Renaming would split the file from its other names.
    if (existed && st.st_nlink > 1) return WriteInPlace(target, data, size, written);
    const Written beside = WriteBeside(target, existed ? &st : nullptr, UsualMode(), data, size, mustBeNew, written);
    if (beside != Written::InPlace) return beside;
    return existed ? WriteInPlace(target, data, size, written) : Written::Failed;
}

Written WriteNew(const char* hostPath, const char* data, size_t size, struct stat* written) {
    SpareHandleForSave spare;
    struct stat st;
    if (lstat(hostPath, &st) == 0) return Written::Taken;
    if (errno != ENOENT) return Written::Failed;
    const Written result = WriteBeside(hostPath, nullptr, UsualMode(), data, size, true, written);
    return result == Written::InPlace ? Written::Failed : result;
}

USHORT ResultOf(Written written) {
    switch (written) {
    case Written::Done: return NO_ERROR;
    case Written::Unsynced: return ERROR_FOLDER_NOT_SYNCED;
    case Written::Taken: return ERROR_FILE_EXISTS;
    case Written::Damaged: return ERROR_OLD_BYTES_LOST;
    default: return ERROR_WRITE_FAULT;
    }
}

// What the caller is told of the file written; all zero when nothing is known.
void Tell(const struct stat& st, PFILEIDENTITY pfid) {
    if (!pfid) return;
    if (st.st_ino == 0) {
        *pfid = FILEIDENTITY{};
        return;
    }
    kernel::IdentityOf(st, pfid);
}

}  // namespace

void FailWritesAfter(long long bytes) { failAfter = bytes < 0 ? -1 : bytes; }

void FailSaveStep(SaveStep step, int error) { hooks[static_cast<size_t>(step)].error = error; }

void BeforeSaveStep(SaveStep step, std::function<void()> action) {
    hooks[static_cast<size_t>(step)].before = std::move(action);
}

void ClearSaveHooks() {
    failAfter = -1;
    for (Hook& hook : hooks) hook = Hook{};
}

USHORT DosReplaceFile(PCSZ pszHostPath, const void* pData, ULONG cbData, USHORT fsFlags, PFILEIDENTITY pfidWritten) {
    if (!pszHostPath || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
    struct stat written {};
    const Written result = Replace(pszHostPath, static_cast<const char*>(pData), cbData,
                                   (fsFlags & REPLACE_NEWONLY) != 0, &written);
    const int error = errno;
    Tell(written, pfidWritten);
    errno = error;
    return ResultOf(result);
}

USHORT DosWriteNewFile(PCSZ pszHostPath, const void* pData, ULONG cbData, PFILEIDENTITY pfidWritten) {
    if (!pszHostPath || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
    struct stat written {};
    const Written result = WriteNew(pszHostPath, static_cast<const char*>(pData), cbData, &written);
    const int error = errno;
    Tell(written, pfidWritten);
    errno = error;
    return ResultOf(result);
}

namespace kernel {

USHORT WritePrivateFile(const char* hostPath, const char* data, size_t size) {
    struct stat written {};
    // Always new, for its owner alone: nothing of an old file is kept.
    switch (WriteBeside(hostPath, nullptr, 0600, data, size, false, &written)) {
    case Written::Done:
    case Written::Unsynced: return NO_ERROR;
    default: return ErrorOf(errno);
    }
}

}  // namespace kernel
