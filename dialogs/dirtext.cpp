// The current directory as the Open and Save As dialogs show it: whole when
// it fits the control, else its drive, "..." and as many of its last names
// as fit, so the user sees where a file will go and that the text is cut.
#include <cstdio>
#include <cstring>

#include "dialogs/dialogs.h"
#include "store/store.h"

namespace {

LONG TextWidth(HPS hps, PCSZ pszText) {
    RECTL rcl = {0, 0, 0x7FFF, 0x7FFF};
    WinDrawText(hps, SHORT(std::strlen(pszText)), pszText, &rcl, 0, 0, DT_QUERYEXTENT);
    return rcl.xRight - rcl.xLeft;
}

}  // namespace

void SetDirectoryText(HWND hwndDlg, USHORT idText, PCSZ pszPrefix) {
    // Room for any directory the host can have, so that it is cut to the
    // control's width here rather than to a buffer's size.
    static CHAR szDir[CCHMAXHOSTPATH];
    static CHAR szText[CCHMAXHOSTPATH + 64];
    QueryShownDir(szDir, sizeof szDir);
    std::snprintf(szText, sizeof szText, "%s%s", pszPrefix, szDir);

    HWND hwndText = WinWindowFromID(hwndDlg, idText);
    RECTL rcl;
    if (hwndText != NULLHANDLE && WinQueryWindowRect(hwndText, &rcl)) {
        HPS hps = WinGetPS(hwndText);
        // After "C:\" (and a "..." already there), each separator starts a shorter tail.
        PCSZ pszTail = szDir + 3;
        if (std::strncmp(pszTail, "...", 3) == 0) pszTail += 3;
        while (TextWidth(hps, szText) > rcl.xRight - rcl.xLeft) {
            PCSZ pszNext = std::strchr(pszTail + 1, '\\');
            if (pszNext == nullptr) break;   // the last name alone: shown as far as it goes
            pszTail = pszNext;
            std::snprintf(szText, sizeof szText, "%s%.3s...%s", pszPrefix, szDir, pszTail);
        }
        WinReleasePS(hps);
    }
    WinSetDlgItemText(hwndDlg, idText, szText);
}
