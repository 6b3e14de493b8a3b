// The About box: the program's name and version until OK, Enter or Esc.
#include "dialogs/dialogs.h"

MRESULT EXPENTRY ABOUTPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
        case DID_CANCEL:
            WinDismissDlg(hwnd, TRUE);
            break;
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
