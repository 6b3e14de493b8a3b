// The modal dialogs' procedures. Each works directly on the shared document
// and view state (window/document.h, window/view.h); the templates are in
// resources/, their identifiers in resources/ids.h.
#pragma once

#include <cstring>

#include "pm.h"

MRESULT EXPENTRY ABOUTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);   // 256
MRESULT EXPENTRY SAVEASPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);  // 257
MRESULT EXPENTRY FINDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 258
MRESULT EXPENTRY GOTOPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 259
MRESULT EXPENTRY OPENPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);    // 260

// Sets the text control to pszPrefix and the current directory, cut at its
// front and marked "..." where the whole would not fit the control.
void SetDirectoryText(HWND hwndDlg, USHORT idText, PCSZ pszPrefix);

// Enables the dialog's DID_OK button exactly when the entry holds something.
inline void EnableOkWhenFilled(HWND hwndDlg, USHORT idEntry) {
    CHAR sz[2];
    WinQueryDlgItemText(hwndDlg, idEntry, sizeof sz, sz);
    WinEnableControl(hwndDlg, DID_OK, sz[0] != '\0');
}

// True when a full path ends in a file's name: not in a separator, a drive or
// "." or "..", which name directories. The file system would take "notes\\"
// for notes, and the document would be kept under a name with no base name.
inline bool NamesFile(const CHAR* pszFullPath) {
    const CHAR* pszBase = pszFullPath + std::strlen(pszFullPath);
    while (pszBase > pszFullPath && pszBase[-1] != '\\' && pszBase[-1] != '/' && pszBase[-1] != ':')
        --pszBase;
    return *pszBase != '\0' && std::strcmp(pszBase, ".") != 0 && std::strcmp(pszBase, "..") != 0;
}
