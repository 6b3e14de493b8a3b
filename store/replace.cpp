// Replacing a file without ever leaving it half written: the new contents go
// to a temporary file beside the target, are synced, and are renamed over it.
#include "textio.h"

#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>   // mkstemp
#include <cstring>

namespace {

constexpr int kMaxLinkDepth = 40;

bool CopyPath(char* to, size_t size, const char* from) {
    size_t n = strlen(from);
    if (n + 1 > size) return false;
    memcpy(to, from, n + 1);
    return true;
}

// The directory part of path into dir.
bool DirectoryOf(const char* path, char* dir, size_t size) {
    char copy[sizeof Replacement::target];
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
        char link[sizeof Replacement::target];
        ssize_t n = readlink(target, link, sizeof link - 1);
        if (n < 0) return false;
        link[n] = 0;
        if (link[0] == '/') {
            if (!CopyPath(target, size, link)) return false;
        } else {
            char dir[sizeof Replacement::target];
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

bool OpenInPlace(Replacement* r) {
    r->temporary[0] = 0;
    r->file = fopen(r->target, "wb");
    return r->file != nullptr;
}

bool OpenTemporary(Replacement* r) {
    char dir[sizeof Replacement::target];
    if (!DirectoryOf(r->target, dir, sizeof dir)) return false;
    static constexpr char kTemplate[] = "/.velmar-save-XXXXXX";
    const size_t dirLength = strlen(dir);
    if (dirLength + sizeof kTemplate > sizeof r->temporary) return false;
    memcpy(r->temporary, dir, dirLength);
    memcpy(r->temporary + dirLength, kTemplate, sizeof kTemplate);
    int fd = mkstemp(r->temporary);
    if (fd < 0) {
        r->temporary[0] = 0;
        return false;
    }
    // The new file takes the old one's permissions, or the usual ones for a new file.
    unsigned mode = r->existed ? r->mode : (0666 & ~CurrentUmask());
    if (fchmod(fd, mode) != 0 || (r->file = fdopen(fd, "wb")) == nullptr) {
        close(fd);
        unlink(r->temporary);
        r->temporary[0] = 0;
        return false;
    }
    if (r->existed && fchown(fd, r->uid, r->gid) != 0) {
        // Not the owner: the replacement stays ours, which is all we can do.
    }
    return true;
}

// The new contents go beside the target when they can, else over it.
bool OpenFile(Replacement* r, bool inPlace) {
    if (!(inPlace ? OpenInPlace(r) : OpenTemporary(r) || OpenInPlace(r))) return false;
    // One write for a whole file of the largest size.
    setvbuf(r->file, nullptr, _IOFBF, 64 * 1024);
    return true;
}

}  // namespace

bool OpenReplacement(const char* hostPath, Replacement* r) {
    *r = Replacement{};
    if (!FollowLinks(hostPath, r->target, sizeof r->target)) return false;
    struct stat st;
    if (stat(r->target, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        r->existed = true;
        r->mode = st.st_mode & 07777;
        r->uid = st.st_uid;
        r->gid = st.st_gid;
        // Renaming would split the file from its other names.
        if (st.st_nlink > 1) return OpenFile(r, true);
    } else if (errno != ENOENT) {
        return false;
    }
    return OpenFile(r, false);
}

bool CommitReplacement(Replacement* r) {
    FILE* file = r->file;
    r->file = nullptr;
    bool ok = fflush(file) == 0 && !ferror(file);
    ok = ok && fsync(fileno(file)) == 0;
    ok = (fclose(file) == 0) && ok;
    // The rename is atomic: whatever happens, the name holds the old file or
    // the new one, each whole. The folder is not synced as well; that would
    // only make the new name durable sooner, at the price of a second sync.
    if (r->temporary[0]) {
        ok = ok && rename(r->temporary, r->target) == 0;
        if (!ok) unlink(r->temporary);
    }
    return ok;
}

void AbortReplacement(Replacement* r) {
    if (r->file) fclose(r->file);
    r->file = nullptr;
    if (r->temporary[0]) unlink(r->temporary);
}
