// What Find, Go to Line, Open and Save As share: a dialog around one text
// field whose OK button is usable exactly while the field holds something.
#include "dialogs/dialogs.h"

namespace {

// Enables the dialog's DID_OK button exactly when the entry holds something.
void EnableOkWhenFilled(HWND hwndDlg, USHORT idEntry) {
    CHAR sz[2];
    WinQueryDlgItemText(hwndDlg, idEntry, sizeof sz, sz);
    WinEnableControl(hwndDlg, DID_OK, sz[0] != '\0');
}

}  // namespace

MRESULT FieldDialog(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, USHORT idField, void (*onOk)(HWND hwnd),
                    BOOL fCancelResult) {
    switch (msg) {
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == idField && SHORT2FROMMP(mp1) == EN_CHANGE)
            EnableOkWhenFilled(hwnd, idField);
        return 0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            onOk(hwnd);
            return 0;
        case DID_CANCEL:
            WinDismissDlg(hwnd, fCancelResult);
            return 0;
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
