// When a recovery copy is written, and the question at the start. A copy is
// due about 2 seconds after the last change, and after 30 seconds at the
// latest while changes go on. Both are timers, which the message loop takes
// only when no input waits, so a copy is never written between two keys
// already typed; while a dialog or a question is up (a save may be on its
// way) it waits for the next pause.
#include <cstdio>

#include "core/document.h"
#include "core/editor.h"
#include "core/msgbox.h"
#include "store/recovery.h"
#include "store/store.h"
#include "window/recovery.h"
#include "window/startup.h"

namespace {

constexpr USHORT kPauseTimeout = 2000;   // ms after the last change
constexpr USHORT kLongestWait = 30000;   // ms after the first change not yet copied

BOOL fChangeToCopy = FALSE;   // the document changed since the last copy
BOOL fLongestRunning = FALSE;

void StopRecoveryTimers() {
    WinStopTimer(hab, hwndClient, TID_RECOVERY_PAUSE);
    WinStopTimer(hab, hwndClient, TID_RECOVERY_LONGEST);
    fLongestRunning = FALSE;
}

}  // namespace

void NoteDocumentChange() {
    fChangeToCopy = TRUE;
    WinStartTimer(hab, hwndClient, TID_RECOVERY_PAUSE, kPauseTimeout);
    if (!fLongestRunning) fLongestRunning = WinStartTimer(hab, hwndClient, TID_RECOVERY_LONGEST, kLongestWait) != 0;
}

MRESULT OnTimer(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const USHORT id = SHORT1FROMMP(mp1);
    if (id != TID_RECOVERY_PAUSE && id != TID_RECOVERY_LONGEST) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    StopRecoveryTimers();
    // Saved, or dropped, since: nothing to keep.
    if (!fDirty || !fChangeToCopy) {
        fChangeToCopy = FALSE;
        return 0;
    }
    if (!WinIsWindowEnabled(hwndFrame)) {
        WinStartTimer(hab, hwndClient, TID_RECOVERY_PAUSE, kPauseTimeout);
        return 0;
    }
    fChangeToCopy = FALSE;
    WriteRecoveryCopy(szFileName);
    return 0;
}

void OfferRecoveryCopy() {
    // The timers went with the last window, if any.
    fChangeToCopy = fLongestRunning = FALSE;
    static RecoveryCopy copy;
    if (!FindRecoveryCopy(szFileName, &copy)) return;
    CHAR szTime[24];
    CHAR szQuestion[60];
    FormatCopyTime(copy.saved, szTime, sizeof szTime);
    // The question alone when the time cannot be told.
    if (szTime[0] == '\0' ||
        snprintf(szQuestion, sizeof szQuestion, "Recover Unsaved Changes? (Copy of %s)", szTime) >=
            int(sizeof szQuestion))
        snprintf(szQuestion, sizeof szQuestion, "Recover Unsaved Changes?");
    // Asked before the window exists: the document it shows is the answer.
    const USHORT usAnswer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szQuestion, szAppName, 0, MB_EDITOR_QUESTION);
    if (usAnswer == MBID_YES && RestoreRecoveryCopy(copy) == LOAD_OK) {
        fDirty = TRUE;
        return;
    }
    DeclineRecoveryCopy(copy);
    if (usAnswer != MBID_YES) return;
    // A copy that reads as no document (a NUL byte, too many lines): the file
    // as it is, then, as though the copy had been declined.
    if (szFileName[0] == '\0') {
        NewDocument();
        return;
    }
    const SHORT loadResult = LoadFile(szFileName);
    if (loadResult != LOAD_OK) {
        NewDocument();
        FatalError(ErrorText(loadResult));
    }
}
