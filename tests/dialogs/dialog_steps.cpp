/*
 * Reads and clicks the controls of whichever window is in front, looked up afresh on each call, so
 * a step needs no dialog handle but must run while its dialog is active. Clicks on text and on
 * controls both end as desktop coordinates. The last three helpers address the client, the menu
 * and a scroll bar instead.
 */
#include "dialog_steps.h"

HWND ActiveDialog() { return WinQueryActiveWindow(HWND_DESKTOP, FALSE); }

bool DialogShows(USHORT idControl) { return WinWindowFromID(ActiveDialog(), idControl) != NULLHANDLE; }

std::string ControlText(USHORT id) {
    CHAR sz[512];
    WinQueryDlgItemText(ActiveDialog(), id, sizeof sz, sz);
    return sz;
}

bool ControlEnabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(ActiveDialog(), id)); }

std::vector<std::string> ListItems() {
    std::vector<std::string> items;
    HWND hwndDlg = ActiveDialog();
    SHORT count = SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, IDL_FILES, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < count; i++) {
        CHAR sz[300] = "";
        WinSendDlgItemMsg(hwndDlg, IDL_FILES, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), MPFROMP(sz));
        items.push_back(sz);
    }
    return items;
}

bool OnScreen(const std::string& text) { return HeadlessFindText(text); }

static bool Where(const std::string& text, LONG* x, LONG* y) {
    if (!HeadlessFindText(text, x, y)) {
        // Records the failure without ending the test, so callers must skip the click: x and y may
        // be unset.
        ADD_FAILURE() << "\"" << text << "\" is not on the screen";
        return false;
    }
    // Inside the first character, just above the baseline.
    *x += 2;
    *y += 3;
    return true;
}

void ClickOn(const std::string& text) {
    LONG x, y;
    if (Where(text, &x, &y)) HeadlessClick(x, y);
}

void DoubleClickOn(const std::string& text) {
    LONG x, y;
    if (Where(text, &x, &y)) HeadlessDoubleClick(x, y);
}

void ClickControl(USHORT id) {
    HWND hwnd = WinWindowFromID(ActiveDialog(), id);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    // The rectangle starts at 0, 0, so half of each far edge is the middle: 80 by 24 gives 40, 12.
    POINTL ptl = {rcl.xRight / 2, rcl.yTop / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    HeadlessClick(ptl.x, ptl.y);
}

// Posted, not sent: a command that runs a modal dialog would otherwise hold the step until that
// dialog closed.
void Command(USHORT cmd) { WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_MENU, FALSE)); }

bool FindNextItemEnabled() {
    // TRUE extends the search to submenus.
    USHORT attr = SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(IDM_FINDNEXT, TRUE),
                                          MPFROMSHORT(MIA_DISABLED)));
    return (attr & MIA_DISABLED) == 0;
}

SHORT SliderPos(HWND hwndScroll) { return SHORT(SHORT1FROMMR(WinSendMsg(hwndScroll, SBM_QUERYPOS, 0, 0))); }
