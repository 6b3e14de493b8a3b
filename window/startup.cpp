// Start-up, the message loop, fatal errors and the end of the program.
#include <cstdio>
#include <cstdlib>


#include "core/document.h"
#include "core/editor.h"
#include "core/msgbox.h"
#include "resources/ids.h"
#include "store/store.h"
#include "window/handlers.h"
#include "window/recovery.h"
#include "window/startup.h"

// Set once the program has begun to end; a fatal error from then on (say,
// while the last save runs) ends it without asking again.
static BOOL fEnding = FALSE;

// The program's resources are bound into it, as a resource file is into an
// executable: this reference brings them from their library.
[[gnu::used]] static const RESOURCE* const boundResources = ModuleResources;

// ---- Errors and the end -----------------------------------------------------

[[noreturn]] void FatalError(PCSZ text) {
    CHAR szMessage[60];
    snprintf(szMessage, sizeof szMessage, "Program Error: %s", text);
    WinMessageBox(HWND_DESKTOP, hwndFrame, szMessage, szAppName, 0, MB_EDITOR_FATAL);
    ExitEditor(1);
}

[[noreturn]] void ExitEditor(int code) {
    if (!fEnding) {
        fEnding = TRUE;
        if (hwndClient != NULLHANDLE) AskToSaveChanges(hwndClient);
    }
    EndProgram(code);
}

[[noreturn]] void EndProgram(int code) {
    fEnding = TRUE;
    if (hHeap != 0) DiscardDocument();
    if (hwndFrame != NULLHANDLE) WinDestroyWindow(hwndFrame);
    if (hmq != NULLHANDLE) WinDestroyMsgQueue(hmq);
    if (hab != NULLHANDLE) WinTerminate(hab);
    exit(code);
}

// ---- Start-up and the message loop ------------------------------------------

// A start-up error said on standard error too: the message box may be on a
// display nobody looks at. The name as the title shows it, and why.
static void SayStartupError(PCSZ pszName, PCSZ pszReason) {
    CHAR szName[3 * CCHFILENAME];
    WinCpTranslateString(hab, 850, pszName, CP_UTF8_HOST, sizeof szName, szName);
    fprintf(stderr, "velmar: %s: %s\n", szName, pszReason);
}

// Reads the file named on the command line into the store. Returns the load
// result; a name that cannot be completed to a full path fails to open, as
// does a missing one (null: the host's name could not be converted).
static SHORT LoadStartupFile(PCSZ pszArg) {
    if (pszArg == nullptr || !MakeFullPath(pszArg, szFileName)) {
        szFileName[0] = '\0';
        return LOAD_OPEN_FAILURE;
    }
    // Read by the name as given: the full path spells the directories in
    // upper case, which could name a twin of the current one.
    return LoadFile(pszArg);
}

int EditorMain(int argc, char* argv[]) {
    // Not yet ending, even when the fuzzer starts the editor again in the
    // same process.
    fEnding = FALSE;
    InitEditBufferPointer();

    // The document exists before any window.
    SHORT loadResult = 0;
    if (argc > 1) {
        loadResult = LoadStartupFile(argv[1]);
        // The window shows an empty document until the error ends the program.
        if (loadResult != 0) NewDocument();
    } else {
        szFileName[0] = '\0';
        NewDocument();
    }

    // Without a display the window system has said why on standard error.
    hab = WinInitialize(0);
    if (hab == NULLHANDLE) {
        DiscardDocument();
        return 1;
    }
    hmq = WinCreateMsgQueue(hab, 0);
    if (hmq == NULLHANDLE) FatalError("WinCreateMsgQueue");
    if (!WinRegisterClass(hab, "MAIN", WNDPROC, 0, 0)) FatalError("WinRegisterClass");
    if (loadResult == 0) OfferRecoveryCopy();

    ULONG flCreate = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                     FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST;
    static_assert((FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                   FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST) == 0x0CFF);
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | FS_ACCELTABLE, &flCreate, "MAIN", "", 0,
                                   NULLHANDLE, ID_RESOURCE, &hwndClient);
    if (hwndFrame == NULLHANDLE) FatalError("WinCreateStdWindow");

    UpdateTitle();
    hwndMenu = WinWindowFromID(hwndFrame, FID_MENU);
    if (loadResult != 0) {
        CHAR szName[CCHFILENAME];
        snprintf(szName, sizeof szName, "%s", szFileName);
        SayStartupError(szName[0] != '\0' ? BaseName(szName) : "(the name given)",
                        LoadFailureReason(argv[1], loadResult));
        FatalError(ErrorText(loadResult));
    }
    WinSetFocus(HWND_DESKTOP, hwndClient);

    WarnIfLinesSplit(hwndClient);

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    ExitEditor(0);
}
