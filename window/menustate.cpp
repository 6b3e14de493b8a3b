// The state of the menu items, set as each submenu opens.
#include "core/document.h"
#include "core/editor.h"
#include "resources/ids.h"
#include "window/handlers.h"

static void EnableItem(USHORT id, BOOL fEnable) {
    WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_DISABLED, fEnable ? 0 : MIA_DISABLED));
}

MRESULT OnInitMenu(MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
    case IDM_EDIT:
        EnableItem(IDM_CUT, fCutCopyEnabled);
        EnableItem(IDM_COPY, fCutCopyEnabled);
        EnableItem(IDM_PASTE, fPasteEnabled);
        break;
    case IDM_SEARCH:
        EnableItem(IDM_FINDNEXT, szSearch[0] != '\0');
        break;
    case IDM_OPTIONS:
        // The item names the mode the command switches to.
        WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(IDM_MODE),
                   MPFROMP(fInsertMode ? "Overwrite Mode\tIns" : "Insert Mode\tIns"));
        break;
    default:
        break;
    }
    return 0;
}
