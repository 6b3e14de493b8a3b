// TEMPORARY: stand-ins for the dialog procedures until dialogs/ has them.
// Each dialog closes as soon as it opens, so the commands do nothing. Delete
// this file when dialogs/ defines OPENPROC, SAVEASPROC, FINDPROC, GOTOPROC
// and ABOUTPROC (window/CMakeLists.txt then stops building it).
#include "dialogs/dialogs.h"

static MRESULT CloseAtOnce(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinDismissDlg(hwnd, FALSE);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ABOUTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return CloseAtOnce(hwnd, msg, mp1, mp2); }
MRESULT EXPENTRY SAVEASPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return CloseAtOnce(hwnd, msg, mp1, mp2); }
MRESULT EXPENTRY FINDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return CloseAtOnce(hwnd, msg, mp1, mp2); }
MRESULT EXPENTRY GOTOPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return CloseAtOnce(hwnd, msg, mp1, mp2); }
MRESULT EXPENTRY OPENPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return CloseAtOnce(hwnd, msg, mp1, mp2); }
