// Find and Go to Line: two small dialogs that move the cursor. Both close
// with TRUE when the view moved, and the Search command then repaints.
#include "dialogs/dialogs.h"
#include "window/editor.h"

namespace {

constexpr USHORT IDE_FIND = 258;   // the string to look for
constexpr USHORT IDE_GOTO = 259;   // the line number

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

}  // namespace

MRESULT EXPENTRY FINDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        WinSetDlgItemText(hwnd, IDE_FIND, szSearch);
        // Setting an empty text changes nothing, so enable by hand too.
        WinEnableControl(hwnd, DID_OK, szSearch[0] != '\0');
        return WinDefDlgProc(hwnd, msg, mp1, mp2);

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDE_FIND && SHORT2FROMMP(mp1) == EN_CHANGE)
            EnableOkWhenFilled(hwnd, IDE_FIND);
        return 0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK: {
            WinQueryDlgItemText(hwnd, IDE_FIND, CCHSEARCH, szSearch);
            if (szSearch[0] == '\0')
                return 0;
            SHORT line = curLine, col = curCol;
            if (FindText(szSearch, line, col)) {
                WinDismissDlg(hwnd, ShowCursorAt(line, col));
            } else {
                WinMessageBox(HWND_DESKTOP, hwnd, "String not found", szAppName, 0, MB_EDITOR_INFO);
                WinDismissDlg(hwnd, FALSE);
            }
            return 0;
        }
        case DID_CANCEL:
            WinDismissDlg(hwnd, FALSE);
            return 0;
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY GOTOPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        WinEnableControl(hwnd, DID_OK, FALSE);
        return 0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDE_GOTO && SHORT2FROMMP(mp1) == EN_CHANGE)
            EnableOkWhenFilled(hwnd, IDE_GOTO);
        return 0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK: {
            CHAR szNumber[33];
            WinQueryDlgItemText(hwnd, IDE_GOTO, sizeof szNumber, szNumber);
            SHORT line = ParseLineNumber(szNumber);
            if (line <= 0)
                return 0;
            CentreLine(SHORT(line - 1));
            WinDismissDlg(hwnd, TRUE);
            return 0;
        }
        case DID_CANCEL:
            WinDismissDlg(hwnd, FALSE);
            return 0;
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
