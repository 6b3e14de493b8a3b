// The document's file: which host file it is and what it was when last read
// or written, what a save to a name would write over, and saving to it.
#include "store.h"
#include "textio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DocumentFile documentFile;

namespace {

bool SameFile(const struct stat& st) {
    return st.st_dev == documentFile.device && st.st_ino == documentFile.inode;
}

bool Unchanged(const struct stat& st) {
    const long long modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return SameFile(st) && static_cast<unsigned long long>(st.st_size) == documentFile.size &&
           modified == documentFile.modified;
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

BOOL SaveToHost(const char* host) {
    struct stat written;
    if (CheckHostTarget(host, false) == TARGET_UNUSABLE || !EncodeAndReplace(host, false, &written)) return FALSE;
    // host may be documentFile's own path.
    char copy[CCHMAXHOSTPATH];
    strcpy(copy, host);
    RememberDocumentFile(copy, written);
    return TRUE;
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
    documentFile.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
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

BOOL SaveFile(const CHAR* name) {
    char host[CCHMAXHOSTPATH];
    if (!name || DosMapHostPath(name, host, sizeof host) != NO_ERROR) return FALSE;
    return SaveToHost(host);
}

BOOL SaveDocumentFile() {
    if (documentFile.hostPath[0] == 0) return FALSE;
    return SaveToHost(documentFile.hostPath);
}
