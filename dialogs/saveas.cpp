// Save As: asks for a name, writes the document to it and makes it the
// document's name.
#include <cstring>

#include "core/document.h"
#include "core/msgbox.h"
#include "dialogs/dialogs.h"
#include "resources/ids.h"

namespace {

void SaveAs(HWND hwnd) {
    CHAR szName[CCHFILENAME + 1];
    if (!QueryFileName(hwnd, IDE_SAVENAME, szName))
        return;
    // The name must complete to a full path of a file that szFileName holds,
    // or the file would be written under a name the document cannot keep.
    CHAR szFullName[CCHFILENAME];
    if (!CompleteFileName(szName, szFullName)) {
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
    if (msg == WM_INITDLG) {
        InitFileNameField(hwnd, IDE_SAVENAME);
        SetDirectoryText(hwnd, IDT_SAVEDIR, "Current Directory: ");
        return 0;
    }
    return FieldDialog(hwnd, msg, mp1, mp2, IDE_SAVENAME, SaveAs, TRUE);
}
