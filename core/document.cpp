// The document's flags and names, the title and the unsaved-changes
// question (core/document.h).
#include "core/document.h"

#include <cstdio>

#include "core/editor.h"
#include "core/msgbox.h"
#include "resources/ids.h"
#include "store/store.h"

BYTE fDirty = FALSE;
BOOL fInsertMode = 1;
BOOL fCutCopyEnabled = FALSE;
BOOL fPasteEnabled = FALSE;

CHAR szFileName[CCHFILENAME];
CHAR szSearch[CCHSEARCH];
CHAR szTitle[CCHTITLE];

void WarnIfLinesSplit(HWND hwndOwner) {
    if (fLongLinesSplit)
        WinMessageBox(HWND_DESKTOP, hwndOwner, "Warning -- Long Lines Split", szAppName, 0, MB_EDITOR_INFO);
}

void UpdateTitle() {
    // BaseName upper-cases in place: only a copy, since the stored name's
    // case picks the file among names that differ only in case.
    CHAR szName[CCHFILENAME];
    snprintf(szName, sizeof szName, "%s", szFileName);
    PCSZ pszName = szName[0] != '\0' ? BaseName(szName) : "(Untitled)";
    snprintf(szTitle, sizeof szTitle, "Velmar - %s", pszName);
    WinSetWindowText(hwndFrame, szTitle);
}

BOOL AskToSaveChanges(HWND hwndOwner) {
    USHORT usCommand = IDM_SAVE;
    while (fDirty) {
        USHORT usAnswer = WinMessageBox(HWND_DESKTOP, hwndOwner, "File Unsaved; Save?", szAppName, 0,
                                        MB_EDITOR_QUESTION);
        if (usAnswer != MBID_YES) return FALSE;
        // A Save As that was cancelled or a save that failed or was declined
        // leaves the document modified: the question comes again, and a Yes
        // then asks for a name, since the file itself did not take the work.
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(usCommand), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        usCommand = IDM_SAVEAS;
    }
    return TRUE;
}
