// The document's file: which host file it is and what it was when last read
// or written, what a save to a name would write over, and saving to it.
#include "store.h"
#include "textio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

DocumentFile documentFile;

namespace {

bool SameFile(const struct stat& st) {
    return st.st_dev == documentFile.device && st.st_ino == documentFile.inode;
}

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// The change time too: a program can put the size and the modification
// time back (cp -p, rsync -t, touch -d), never the change time.
bool Unchanged(const struct stat& st) {
    return SameFile(st) && static_cast<unsigned long long>(st.st_size) == documentFile.size &&
           Nanoseconds(st.st_mtim) == documentFile.modified && Nanoseconds(st.st_ctim) == documentFile.changed;
}

// A rename sets the change time of the file it moves: the saved file is
// known by what it is under its name afterwards, when it is still ours.
void AsRenamed(const char* host, struct stat* written) {
    struct stat now;
    if (stat(host, &now) == 0 && now.st_dev == written->st_dev && now.st_ino == written->st_ino &&
        now.st_size == written->st_size && Nanoseconds(now.st_mtim) == Nanoseconds(written->st_mtim))
        written->st_ctim = now.st_ctim;
}

// What the host path would write over; isOwn when it is the document's name.
SHORT CheckHostTarget(const char* host, bool isOwn) {
    struct stat st;
    if (stat(host, &st) != 0) return errno == ENOENT ? TARGET_NEW : TARGET_UNUSABLE;
    // A directory, a device or a read-only file is never replaced.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(host, W_OK) != 0) return TARGET_UNUSABLE;
    if (documentFile.hostPath[0] == 0) return TARGET_OTHER;
    isOwn = isOwn || strcmp(host, documentFile.hostPath) == 0 || SameFile(st);
    if (!isOwn) return TARGET_OTHER;
    return Unchanged(st) ? TARGET_OWN : TARGET_CHANGED;
}

SHORT SaveToHost(const char* host, bool mustBeNew) {
    if (CheckHostTarget(host, false) == TARGET_UNUSABLE) return WRITE_FAILED;
    struct stat written {};
    const SHORT result = EncodeAndReplace(host, mustBeNew, &written);
    const int error = errno;
    // host may be documentFile's own path.
    char copy[CCHMAXHOSTPATH];
    if (result == WRITE_DONE || result == WRITE_UNSYNCED) {
        AsRenamed(host, &written);
        strcpy(copy, host);
        RememberDocumentFile(copy, written);
    } else if (documentFile.hostPath[0] && written.st_ino != 0 && SameFile(written)) {
        // Our own write over the file, put back or broken, is no change by
        // another program.
        strcpy(copy, documentFile.hostPath);
        RememberDocumentFile(copy, written);
    }
    errno = error;
    return result;
}

}  // namespace

void RememberDocumentFile(const char* hostPath, const struct stat& st) {
    if (strlen(hostPath) >= sizeof documentFile.hostPath) {
        documentFile = DocumentFile{};
        return;
    }
    strcpy(documentFile.hostPath, hostPath);
    documentFile.device = st.st_dev;
    documentFile.inode = st.st_ino;
    documentFile.size = static_cast<unsigned long long>(st.st_size);
    documentFile.modified = Nanoseconds(st.st_mtim);
    documentFile.changed = Nanoseconds(st.st_ctim);
}

SHORT CheckSaveTarget(const CHAR* name) {
    char host[CCHMAXHOSTPATH];
    if (!name || DosMapHostPath(name, host, sizeof host) != NO_ERROR) return TARGET_UNUSABLE;
    return CheckHostTarget(host, false);
}

SHORT CheckDocumentTarget() {
    if (documentFile.hostPath[0] == 0) return TARGET_UNUSABLE;
    return CheckHostTarget(documentFile.hostPath, true);
}

SHORT SaveDocumentTo(const CHAR* name, BOOL mustBeNew) {
    if (!name) return documentFile.hostPath[0] ? SaveToHost(documentFile.hostPath, mustBeNew != FALSE) : WRITE_FAILED;
    char host[CCHMAXHOSTPATH];
    if (DosMapHostPath(name, host, sizeof host) != NO_ERROR) return WRITE_FAILED;
    return SaveToHost(host, mustBeNew != FALSE);
}

BOOL SaveFile(const CHAR* name) {
    return name && SaveDocumentTo(name, FALSE) <= WRITE_UNSYNCED ? TRUE : FALSE;
}

BOOL SaveDocumentFile() { return SaveDocumentTo(nullptr, FALSE) <= WRITE_UNSYNCED ? TRUE : FALSE; }

SHORT EncodeAndReplace(const char* hostPath, bool mustBeNew, struct stat* written) {
    std::vector<char> bytes;
    if (!EncodeDocument(&bytes)) return WRITE_FAILED;
    return ReplaceFile(hostPath, bytes.data(), bytes.size(), mustBeNew, written);
}

BOOL WriteDocument(const char* hostPath, BOOL mustBeNew) {
    struct stat written;
    return hostPath && EncodeAndReplace(hostPath, mustBeNew != FALSE, &written) <= WRITE_UNSYNCED ? TRUE : FALSE;
}
