// Saving the document, and telling the user what became of it: asked first
// before writing over another file or over changes another program made, and
// told plainly when the file could not be written or was left damaged.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/document.h"
#include "core/msgbox.h"
#include "store/recovery.h"
#include "store/store.h"

namespace {

BOOL AskToReplace(HWND hwndOwner, PCSZ pszQuestion) {
    return WinMessageBox(HWND_DESKTOP, hwndOwner, pszQuestion, szAppName, 0, MB_EDITOR_QUESTION) == MBID_YES;
}

void ShowError(HWND hwndOwner, PCSZ text) {
    WinMessageBox(HWND_DESKTOP, hwndOwner, text, szAppName, 0, MB_EDITOR_INFO);
}

// The file a save wrote to, as a host path, for standard error.
void HostNameOf(PCSZ pszName, char* host, size_t size) {
    if (!pszName) snprintf(host, size, "%s", documentFile.hostPath);
    else if (DosMapHostPath(pszName, host, static_cast<USHORT>(size)) != NO_ERROR) snprintf(host, size, "%s", pszName);
}

// An in-place write failed and left the file neither old nor new: the work
// goes to an emergency copy at once, and the user learns where it is.
void ReportDamage(HWND hwndOwner, PCSZ pszName) {
    const int error = errno;
    char szHost[CCHMAXHOSTPATH];
    HostNameOf(pszName, szHost, sizeof szHost);
    fprintf(stderr, "velmar: %s is damaged: the save failed (%s) and its old contents could not be put back\n",
            szHost, strerror(error));
    CHAR szCopy[CCHMAXHOSTPATH];
    CHAR szMessage[CCHMAXHOSTPATH + 48];
    if (SaveEmergencyCopy(szFileName, szCopy, sizeof szCopy)) {
        fprintf(stderr, "velmar: the work was saved in %s\n", szCopy);
        const char* base = strrchr(szCopy, '/');
        snprintf(szMessage, sizeof szMessage, "Error -- File Damaged; Work Saved in %s", base ? base + 1 : szCopy);
    } else {
        if (szCopy[0]) fprintf(stderr, "velmar: the work could not be saved in %s (%s)\n", szCopy, strerror(errno));
        fprintf(stderr, "velmar: the work is only in the editor\n");
        snprintf(szMessage, sizeof szMessage, "Error -- File Damaged; Work Not Saved");
    }
    ShowError(hwndOwner, szMessage);
}

}  // namespace

SHORT SaveDocument(HWND hwndOwner, PCSZ pszName) {
    // The question for a file that came under the name meanwhile.
    PCSZ pszTaken = pszName ? "File Exists; Replace?" : "File Changed on Disk; Replace?";
    BOOL fMustBeNew = FALSE;
    switch (pszName ? CheckSaveTarget(pszName) : CheckDocumentTarget()) {
    case TARGET_NEW:
        // Free now; a file that appears while we write is asked about.
        fMustBeNew = TRUE;
        break;
    case TARGET_OTHER:
        if (!AskToReplace(hwndOwner, "File Exists; Replace?")) return SAVE_DECLINED;
        break;
    case TARGET_CHANGED:
        if (!AskToReplace(hwndOwner, "File Changed on Disk; Replace?")) return SAVE_DECLINED;
        break;
    }
    SHORT sWritten = SaveDocumentTo(pszName, fMustBeNew);
    if (sWritten == WRITE_TAKEN) {
        if (!AskToReplace(hwndOwner, pszTaken)) return SAVE_DECLINED;
        sWritten = SaveDocumentTo(pszName, FALSE);
    }
    switch (sWritten) {
    case WRITE_DONE: break;
    case WRITE_UNSYNCED:
        // The file is written and in place; only a crash now could lose the new name.
        fprintf(stderr, "velmar: %s: saved, but its folder could not be synced (%s)\n", documentFile.hostPath,
                strerror(errno));
        break;
    case WRITE_DAMAGED:
        ReportDamage(hwndOwner, pszName);
        return SAVE_FAILED;
    default:
        ShowError(hwndOwner, "Error -- Cannot Save File");
        return SAVE_FAILED;
    }
    fDirty = FALSE;
    RemoveRecoveryCopies();
    // The work is saved all the same; the user learns now, not at the next start.
    if (documentFile.size > static_cast<unsigned long long>(MAXFILESIZE))
        ShowError(hwndOwner, "Warning -- File Exceeds 50,000 Bytes");
    return SAVE_DONE;
}
