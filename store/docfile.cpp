// The document's file: which host file it is and what it was when last read
// or written, what a save to a name would write over, and saving to it.
#include "store.h"
#include "textio.h"

#include <cerrno>
#include <cstring>
#include <vector>

DocumentFile documentFile;

namespace {

bool SameFile(const FILEIDENTITY& id) {
    return id.ullDevice == documentFile.device && id.ullInode == documentFile.inode;
}

// The change time too: a program can put the size and the modification
// time back (cp -p, rsync -t, touch -d), never the change time.
bool Unchanged(const FILEIDENTITY& id) {
    return SameFile(id) && id.ullSize == documentFile.size && id.llModified == documentFile.modified &&
           id.llChanged == documentFile.changed;
}

// A rename sets the change time of the file it moves: the saved file is
// known by what it is under its name afterwards, when it is still ours.
void AsRenamed(const char* host, FILEIDENTITY* written) {
    FILEIDENTITY now;
    if (DosQueryFileIdentity(host, QFI_BYNAME, &now) == NO_ERROR && now.ullDevice == written->ullDevice &&
        now.ullInode == written->ullInode && now.ullSize == written->ullSize &&
        now.llModified == written->llModified)
        written->llChanged = now.llChanged;
}

// What the host path would write over; isOwn when it is the document's name.
SHORT CheckHostTarget(const char* host, bool isOwn) {
    FILEIDENTITY st;
    const USHORT rc = DosQueryFileIdentity(host, QFI_BYNAME, &st);
    if (rc != NO_ERROR) return rc == ERROR_FILE_NOT_FOUND ? TARGET_NEW : TARGET_UNUSABLE;
    // A directory, a device or a read-only file is never replaced.
    if (st.attrFile & (FILE_DIRECTORY | FILE_SYSTEM | FILE_READONLY)) return TARGET_UNUSABLE;
    if (documentFile.hostPath[0] == 0) return TARGET_OTHER;
    isOwn = isOwn || strcmp(host, documentFile.hostPath) == 0 || SameFile(st);
    if (!isOwn) return TARGET_OTHER;
    return Unchanged(st) ? TARGET_OWN : TARGET_CHANGED;
}

SHORT SaveToHost(const char* host, bool mustBeNew) {
    if (CheckHostTarget(host, false) == TARGET_UNUSABLE) return WRITE_FAILED;
    FILEIDENTITY written{};
    const SHORT result = EncodeAndReplace(host, mustBeNew, &written);
    const int error = errno;
    // host may be documentFile's own path.
    char copy[CCHMAXHOSTPATH];
    if (result == WRITE_DONE || result == WRITE_UNSYNCED) {
        AsRenamed(host, &written);
        strcpy(copy, host);
        RememberDocumentFile(copy, written);
    } else if (documentFile.hostPath[0] && written.ullInode != 0 && SameFile(written)) {
        // Our own write over the file, put back or broken, is no change by
        // another program.
        strcpy(copy, documentFile.hostPath);
        RememberDocumentFile(copy, written);
    }
    errno = error;
    return result;
}

}  // namespace

SHORT WriteResult(USHORT rc) {
    switch (rc) {
    case NO_ERROR: return WRITE_DONE;
    case ERROR_FOLDER_NOT_SYNCED: return WRITE_UNSYNCED;
    case ERROR_FILE_EXISTS: return WRITE_TAKEN;
    case ERROR_OLD_BYTES_LOST: return WRITE_DAMAGED;
    default: return WRITE_FAILED;
    }
}

void RememberDocumentFile(const char* hostPath, const FILEIDENTITY& id) {
    if (strlen(hostPath) >= sizeof documentFile.hostPath) {
        documentFile = DocumentFile{};
        return;
    }
    strcpy(documentFile.hostPath, hostPath);
    documentFile.device = id.ullDevice;
    documentFile.inode = id.ullInode;
    documentFile.size = id.ullSize;
    documentFile.modified = id.llModified;
    documentFile.changed = id.llChanged;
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

SHORT EncodeAndReplace(const char* hostPath, bool mustBeNew, PFILEIDENTITY written) {
    std::vector<char> bytes;
    if (!EncodeDocument(&bytes)) return WRITE_FAILED;
    return WriteResult(DosReplaceFile(hostPath, bytes.data(), static_cast<ULONG>(bytes.size()),
                                      mustBeNew ? REPLACE_NEWONLY : 0, written));
}

BOOL WriteDocument(const char* hostPath, BOOL mustBeNew) {
    FILEIDENTITY written;
    return hostPath && EncodeAndReplace(hostPath, mustBeNew != FALSE, &written) <= WRITE_UNSYNCED ? TRUE : FALSE;
}
