// WinCreateStdWindow: a frame with the controls its flags ask for, the menu
// and accelerator table from the program's resources, and the client.
#include "controls/frame_internal.h"
#include "pm/pm_internal.h"

namespace {

LONG DesktopValue(SHORT index) { return WinQuerySysValue(HWND_DESKTOP, index); }

// Frame styles for the borders a frame draws itself; the host draws the
// main frame's.
ULONG BorderStyle(ULONG fl) {
    if (fl & FCF_SIZEBORDER) return FS_SIZEBORDER;
    if (fl & FCF_DLGBORDER) return FS_DLGBORDER;
    if (fl & FCF_BORDER) return FS_BORDER;
    return 0;
}

// Where the frame goes: the main frame fills the desktop, a frame that
// asks the shell for a place gets the middle of it, any other stays empty
// until the program places it.
void PlaceFrame(HWND hwndFrame, bool isMain, ULONG fl) {
    const LONG cx = DesktopValue(SV_CXSCREEN), cy = DesktopValue(SV_CYSCREEN);
    if (isMain) {
        WinSetWindowPos(hwndFrame, NULLHANDLE, 0, 0, (SHORT)cx, (SHORT)cy, SWP_MOVE | SWP_SIZE);
    } else if (fl & FCF_SHELLPOSITION) {
        WinSetWindowPos(hwndFrame, NULLHANDLE, (SHORT)(cx / 8), (SHORT)(cy / 8), (SHORT)(cx * 3 / 4),
                        (SHORT)(cy * 3 / 4), SWP_MOVE | SWP_SIZE);
    } else {
        frame::Layout(hwndFrame);
    }
}

}  // namespace

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, USHORT idResources,
                        HWND* phwndClient) {
    if (phwndClient) *phwndClient = NULLHANDLE;
    const ULONG fl = pflCreateFlags ? *pflCreateFlags : 0;
    const HWND hwndMain = pm::MainFrame();
    const bool isMain = (fl & FCF_TITLEBAR) && hwndParent == HWND_DESKTOP &&
                        !(hwndMain && WinIsWindow(NULLHANDLE, hwndMain));

    // Made hidden, so nothing is drawn before the client has its size.
    frame::CreateData cd;
    cd.flCreateFlags = fl;
    cd.hmod = hmod;
    cd.idResources = idResources;
    const ULONG frameStyle = (flStyle & ~WS_VISIBLE) | (isMain ? 0 : BorderStyle(fl));
    const HWND hwndFrame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle ? pszTitle : "", frameStyle, 0, 0, 0, 0,
                                           NULLHANDLE, HWND_TOP, idResources, &cd, nullptr);
    if (!hwndFrame) return NULLHANDLE;
    if (isMain) pm::SetMainFrame(hwndFrame);

    // The frame's controls exist already, so the client finds them while it
    // is created; it learns its size when the frame is placed.
    HWND hwndClient = NULLHANDLE;
    if (pszClientClass && *pszClientClass) {
        hwndClient = WinCreateWindow(hwndFrame, pszClientClass, "", flStyleClient | WS_VISIBLE, 0, 0, 0, 0,
                                     hwndFrame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!hwndClient) {
            WinDestroyWindow(hwndFrame);
            return NULLHANDLE;
        }
    }
    PlaceFrame(hwndFrame, isMain, fl);
    if (!WinIsWindow(NULLHANDLE, hwndFrame)) return NULLHANDLE;
    // The main frame's text is the host window's title.
    WinSetWindowText(hwndFrame, pszTitle ? pszTitle : "");
    if (flStyle & WS_VISIBLE) WinShowWindow(hwndFrame, TRUE);
    if (phwndClient) *phwndClient = hwndClient;
    return hwndFrame;
}
