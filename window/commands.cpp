// Commands from the menu and the accelerator keys.
#include <cstdio>

#include "core/document.h"
#include "core/editor.h"
#include "core/msgbox.h"
#include "core/view.h"
#include "dialogs/dialogs.h"
#include "resources/ids.h"
#include "store/store.h"
#include "window/commands.h"
#include "window/handlers.h"
#include "window/startup.h"

// Routes each command id through OnCommand to a dialog, a message box or a direct change to the
// document state. Save and Find Next first test szFileName and szSearch: an empty name sends Save
// to the Save As dialog, an empty search string ends Find Next silently.
static USHORT OpenDialog(HWND hwnd, PFNWP pfnDlgProc, USHORT idDlg) {
    return WinDlgBox(HWND_DESKTOP, hwnd, pfnDlgProc, NULLHANDLE, idDlg, nullptr);
}

static void ShowInfo(PCSZ text) {
    WinMessageBox(HWND_DESKTOP, hwndFrame, text, szAppName, 0, MB_EDITOR_INFO);
}

void NotImplemented(PCSZ text) {
    // The fixed part takes 21 characters and the terminator one, so up to 38 characters of text
    // fit; snprintf cuts off the rest.
    CHAR szMessage[60];
    snprintf(szMessage, sizeof szMessage, "Not yet Implemented: %s", text);
    ShowInfo(szMessage);
}

static void NewFile(HWND hwnd) {
    AskToSaveChanges(hwnd);
    DiscardDocument();
    NewDocument();
    // SaveFileCommand takes the empty name as untitled, so the next Save asks for one.
    szFileName[0] = '\0';
    UpdateTitle();
    fDirty = FALSE;
    ResetView();
}

static void SaveFileCommand(HWND hwnd) {
    if (szFileName[0] == '\0') {
        OpenDialog(hwnd, SAVEASPROC, IDD_SAVEAS);
        return;
    }
    SaveDocument(hwndFrame, nullptr);
}

static void FindNext() {
    // Nothing was searched for yet, so there is nothing to find again.
    if (szSearch[0] == '\0') return;
    // The search works on copies of the cursor position; only a hit hands them to ShowCursorAt.
    SHORT line = curLine, col = curCol;
    if (!FindText(szSearch, line, col)) {
        ShowInfo("String not found");
        return;
    }
    if (ShowCursorAt(line, col)) RefreshView();
    PlaceCaret();
}

// Find and Go to Line answer TRUE when they moved the view.
static void MoveDialog(HWND hwnd, PFNWP pfnDlgProc, USHORT idDlg) {
    // Tested against TRUE, not for nonzero, so a failure result such as DID_ERROR repaints
    // nothing.
    if (OpenDialog(hwnd, pfnDlgProc, idDlg) == TRUE) RefreshView();
}

MRESULT OnCommand(HWND hwnd, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
    case IDM_NEW:      NewFile(hwnd); break;
    case IDM_OPEN:     OpenDialog(hwnd, OPENPROC, IDD_OPEN); break;
    case IDM_SAVE:     SaveFileCommand(hwnd); break;
    case IDM_SAVEAS:   OpenDialog(hwnd, SAVEASPROC, IDD_SAVEAS); break;
    case IDM_PRINT:    NotImplemented("Print File Command"); break;
    case IDM_EXIT:     ExitEditor(0);
    case IDM_ABOUT:    OpenDialog(hwnd, ABOUTPROC, IDD_ABOUT); break;
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:    NotImplemented("Clipboard Commands"); break;
    case IDM_FIND:     MoveDialog(hwnd, FINDPROC, IDD_FIND); break;
    case IDM_FINDNEXT: FindNext(); break;
    case IDM_GOTO:     MoveDialog(hwnd, GOTOPROC, IDD_GOTO); break;
    // Nothing is redrawn here: OnInitMenu picks the item's text when the Options menu next opens.
    case IDM_MODE:     fInsertMode = fInsertMode ? 0 : 1; break;
    default:           break;
    }
    return 0;
}

MRESULT OnHelp() {
    NotImplemented("Help Window");
    return 0;
}
