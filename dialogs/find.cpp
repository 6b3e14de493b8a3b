// Find and Go to Line: two small dialogs that move the cursor. Both close
// with TRUE when the view moved, and the Search command then repaints.
#include "core/document.h"
#include "core/msgbox.h"
#include "core/view.h"
#include "dialogs/dialogs.h"
#include "resources/ids.h"
#include "store/store.h"

namespace {

// The user's line number: blanks and tabs, an optional sign, decimal digits up
// to the first other character. Anything that is not a line number a signed
// 16-bit value can hold (0, negative, above 32767, no digits) gives 0.
SHORT ParseLineNumber(PCSZ psz) {
    while (*psz == ' ' || *psz == '\t')
        ++psz;
    bool fNegative = false;
    if (*psz == '+' || *psz == '-')
        fNegative = *psz++ == '-';
    LONG value = 0;
    for (; *psz >= '0' && *psz <= '9'; ++psz) {
        value = value * 10 + (*psz - '0');
        if (value > 0x7FFF)
            return 0;   // beyond a 16-bit line number: no wrap to a small one
    }
    return fNegative ? 0 : SHORT(value);
}

// OK of Find: the string is kept for Find Next and looked for from the cursor.
void FindFromCursor(HWND hwnd) {
    WinQueryDlgItemText(hwnd, IDE_FIND, CCHSEARCH, szSearch);
    if (szSearch[0] == '\0')
        return;
    SHORT line = curLine, col = curCol;
    if (FindText(szSearch, line, col)) {
        WinDismissDlg(hwnd, ShowCursorAt(line, col));
    } else {
        WinMessageBox(HWND_DESKTOP, hwnd, "String not found", szAppName, 0, MB_EDITOR_INFO);
        WinDismissDlg(hwnd, FALSE);
    }
}

// OK of Go to Line: a line number moves the cursor there; anything else
// leaves the dialog open.
void GoToLineNumber(HWND hwnd) {
    CHAR szLineNumber[33];
    WinQueryDlgItemText(hwnd, IDE_GOTO, sizeof szLineNumber, szLineNumber);
    SHORT line = ParseLineNumber(szLineNumber);
    if (line <= 0)
        return;
    CentreLine(SHORT(line - 1));
    WinDismissDlg(hwnd, TRUE);
}

}  // namespace

MRESULT EXPENTRY FINDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinSetDlgItemText(hwnd, IDE_FIND, szSearch);
        // Setting an empty text changes nothing, so enable by hand too.
        WinEnableControl(hwnd, DID_OK, szSearch[0] != '\0');
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    return FieldDialog(hwnd, msg, mp1, mp2, IDE_FIND, FindFromCursor, FALSE);
}

MRESULT EXPENTRY GOTOPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinEnableControl(hwnd, DID_OK, FALSE);
        return 0;
    }
    return FieldDialog(hwnd, msg, mp1, mp2, IDE_GOTO, GoToLineNumber, FALSE);
}
