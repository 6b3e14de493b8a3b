// Save As: asks for a name, writes the document to it and makes it the
// document's name.
#include <cstring>

#include "dialogs/dialogs.h"
#include "resources/ids.h"
#include "store/store.h"
#include "window/commands.h"
#include "window/document.h"
#include "window/msgbox.h"
#include "window/startup.h"

namespace {

void SaveAs(HWND hwnd) {
    // One byte more than a name can have, so that a name the field holds
    // whole but no full path can take is seen, not cut short.
    CHAR szName[CCHFILENAME + 1];
    WinQueryDlgItemText(hwnd, IDE_SAVENAME, sizeof szName, szName);
    if (szName[0] == '\0')
        return;
    // The name must complete to a full path of a file that szFileName holds,
    // or the file would be written under a name the document cannot keep.
    CHAR szFullName[CCHFILENAME];
    if (!MakeFullPath(szName, szFullName) || !NamesFile(szFullName)) {
        WinMessageBox(HWND_DESKTOP, hwnd, "Error -- Cannot Save File", szAppName, 0, MB_EDITOR_INFO);
    } else {
        // No to a question leaves the dialog and its name for another try.
        SHORT sResult = SaveDocument(hwnd, szName);
        if (sResult == SAVE_DECLINED) return;
        if (sResult == SAVE_DONE) {
            std::strcpy(szFileName, szFullName);
            UpdateTitle();
        }
    }
    WinDismissDlg(hwnd, TRUE);
}

}  // namespace

MRESULT EXPENTRY SAVEASPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        WinSendDlgItemMsg(hwnd, IDE_SAVENAME, EM_SETTEXTLIMIT, MPFROMSHORT(CCHFILENAME), 0);
        WinEnableControl(hwnd, DID_OK, FALSE);
        SetDirectoryText(hwnd, IDT_SAVEDIR, "Current Directory: ");
        return 0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDE_SAVENAME && SHORT2FROMMP(mp1) == EN_CHANGE)
            EnableOkWhenFilled(hwnd, IDE_SAVENAME);
        return 0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            SaveAs(hwnd);
            return 0;
        case DID_CANCEL:
            WinDismissDlg(hwnd, TRUE);
            return 0;
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
