// The document's flags and names (window/document.h).
#include "window/document.h"

#include "store/store.h"
#include "window/msgbox.h"

// Defines the state that the commands, keys and menus share; the zero-filled name buffers start as
// empty strings: untitled, with nothing searched for.
BYTE fDirty = FALSE;
BOOL fInsertMode = 1;
BOOL fCutCopyEnabled = FALSE;
BOOL fPasteEnabled = FALSE;

CHAR szFileName[CCHFILENAME];
CHAR szSearch[CCHSEARCH];
CHAR szTitle[CCHTITLE];

void WarnIfLinesSplit(HWND hwndOwner) {
    if (fLongLinesSplit)
        WinMessageBox(HWND_DESKTOP, hwndOwner, "Warning -- Long Lines Split", szAppName, 0, MB_EDITOR_INFO);
}
