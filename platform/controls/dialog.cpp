// The dialog manager: dialogs made from templates, the modal loop, and the
// keyboard interface every dialog shares (WinDefDlgProc).
//
//  1. Dialog state and the helpers controls share
//  2. The dialog frame class: border, background, caption
//  3. Focus and the keyboard interface
//  4. Creating dialogs from templates
//  5. The modal loop and dismissal
//  6. Dialog item calls
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/classes.h"
#include "controls/controls_internal.h"
#include "controls/look.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

namespace {

// ============================================================================
// 1. Dialog state and the helpers controls share
// ============================================================================

struct ModalLoop {
    bool done = false;
    USHORT result = DID_ERROR;
};

struct DlgState {
    PFNWP proc = nullptr;           // the dialog procedure; null until WM_INITDLG
    std::vector<HWND> controls;     // in template order: the Tab order
    HWND hwndFocusBefore = NULLHANDLE;
    std::vector<HWND> disabled;     // the program's other windows, disabled while modal
    bool modal = false;
    bool dismissed = false;
    USHORT result = DID_ERROR;
    ModalLoop* loop = nullptr;
    // Dragging the dialog by its caption.
    bool dragging = false;
    POINTL dragFrom{0, 0};
};

// The manager's state of each dialog, by handle. A table rather than a window
// word: a call such as WinDismissDlg on a window that is not a dialog must
// find nothing rather than read the program's own words.
std::vector<std::pair<HWND, DlgState*>>& Dialogs() {
    static std::vector<std::pair<HWND, DlgState*>> table;
    return table;
}

DlgState* DlgStateOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (const auto& [h, st] : Dialogs())
        if (h == hwnd) return st;
    return nullptr;
}

void DlgSetState(HWND hwnd, DlgState* st) {
    auto& table = Dialogs();
    table.erase(std::remove_if(table.begin(), table.end(), [&](const auto& e) { return e.first == hwnd; }),
                table.end());
    if (st) table.emplace_back(hwnd, st);
}

// The window system has one anchor block; asking for it again once the
// system is running hands the same one back.
HAB DlgAnchorBlock() { return WinInitialize(0); }

bool DlgContains(HWND hwndDlg, HWND hwnd) {
    for (int depth = 0; hwnd && depth < 64; ++depth) {
        if (hwnd == hwndDlg) return true;
        hwnd = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    }
    return false;
}

// The control of the dialog that holds hwnd (hwnd itself or its ancestor).
HWND DlgControlOf(HWND hwndDlg, HWND hwnd) {
    for (int depth = 0; hwnd && depth < 64; ++depth) {
        const HWND parent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
        if (parent == hwndDlg) return hwnd;
        hwnd = parent;
    }
    return NULLHANDLE;
}

HWND TopLevelOf(HWND hwnd) {
    for (int depth = 0; hwnd && depth < 64; ++depth) {
        const HWND parent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
        if (!parent || parent == HWND_DESKTOP || parent == HWND_OBJECT) return hwnd;
        hwnd = parent;
    }
    return NULLHANDLE;
}

}  // namespace

namespace ctl {

bool IsPushButton(HWND hwnd) {
    return hwnd && (SHORT1FROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0)) & DLGC_PUSHBUTTON) != 0;
}

HWND OwnerOf(HWND hwnd) {
    const HWND owner = WinQueryWindow(hwnd, QW_OWNER, FALSE);
    return owner ? owner : WinQueryWindow(hwnd, QW_PARENT, FALSE);
}

MRESULT NotifyOwner(HWND hwnd, USHORT code) {
    return WinSendMsg(OwnerOf(hwnd), WM_CONTROL, MPFROM2SHORT(WinQueryWindowID(hwnd), code), MPFROMHWND(hwnd));
}

MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const HWND owner = OwnerOf(hwnd);
    if (!owner || owner == HWND_DESKTOP || owner == HWND_OBJECT) return FALSE;
    return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

LONG CaptionHeight() { return look::SystemCharHeight() + 4; }

LONG DialogBorderWidth(ULONG flStyle) {
    if (flStyle & FS_DLGBORDER) return 3;
    if (flStyle & (FS_BORDER | FS_SIZEBORDER)) return 1;
    return 0;
}

}  // namespace ctl

namespace {

// A control takes part in Tab, Enter and mnemonics while it can be seen and used.
bool DlgUsable(HWND hwnd) {
    return WinIsWindow(0, hwnd) && (WinQueryWindowStyle(hwnd) & WS_VISIBLE) && WinIsWindowEnabled(hwnd);
}

// The controls in Tab order: the template's, then any the program added.
std::vector<HWND> DlgControls(HWND hwndDlg, const DlgState* st) {
    std::vector<HWND> list;
    for (HWND h : st->controls)
        if (WinIsWindow(0, h) && WinQueryWindow(h, QW_PARENT, FALSE) == hwndDlg) list.push_back(h);
    for (HWND h = WinQueryWindow(hwndDlg, QW_BOTTOM, FALSE); h; h = WinQueryWindow(h, QW_PREV, FALSE))
        if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
    return list;
}

// ============================================================================
// 2. The dialog frame class: border, background, caption
// ============================================================================

RECTL DlgCaptionRect(HWND hwnd) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    const LONG border = ctl::DialogBorderWidth(WinQueryWindowStyle(hwnd));
    return RECTL{rcl.xLeft + border, rcl.yTop - border - ctl::CaptionHeight(), rcl.xRight - border,
                 rcl.yTop - border};
}

void DlgOnPaint(HWND hwnd) {
    RECTL rclUpdate;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclUpdate);
    if (!hps) return;
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    const ULONG style = WinQueryWindowStyle(hwnd);
    WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
    if (style & FS_DLGBORDER) {
        // A dark outline around a raised edge: the dialog stands out of the
        // window below it.
        const RECTL edges[4] = {{rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yBottom + 1},
                                {rcl.xLeft, rcl.yTop - 1, rcl.xRight, rcl.yTop},
                                {rcl.xLeft, rcl.yBottom, rcl.xLeft + 1, rcl.yTop},
                                {rcl.xRight - 1, rcl.yBottom, rcl.xRight, rcl.yTop}};
        for (const RECTL& e : edges) WinFillRect(hps, &e, SYSCLR_WINDOWFRAME);
        const RECTL inner{rcl.xLeft + 1, rcl.yBottom + 1, rcl.xRight - 1, rcl.yTop - 1};
        look::DrawBevel(hps, inner, true, 2);
    } else if (style & (FS_BORDER | FS_SIZEBORDER)) {
        look::DrawBevel(hps, rcl, true, 1);
    }
    if (style & DLGS_CAPTION) {
        const RECTL rCaption = DlgCaptionRect(hwnd);
        WinFillRect(hps, &rCaption, RGB_COLOR(0, 0, 128));
        const RECTL rLine{rCaption.xLeft, rCaption.yBottom, rCaption.xRight, rCaption.yBottom + 1};
        WinFillRect(hps, &rLine, SYSCLR_WINDOWFRAME);
        char title[256];
        WinQueryWindowText(hwnd, sizeof title, title);
        if (*title) {
            RECTL rText = rCaption;
            WinDrawText(hps, (SHORT)std::strlen(title), title, &rText, CLR_WHITE, RGB_COLOR(0, 0, 128),
                        DT_CENTER | DT_VCENTER);
        }
    }
    WinEndPaint(hps);
}

POINTL DesktopPoint(HWND hwnd, MPARAM mp1) {
    POINTL ptl{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    return ptl;
}

MRESULT DlgOnButtonDown(HWND hwnd, DlgState* st, MPARAM mp1) {
    if (!st || !(WinQueryWindowStyle(hwnd) & DLGS_CAPTION)) return FALSE;
    const RECTL rCaption = DlgCaptionRect(hwnd);
    const POINTL ptl{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    if (!WinPtInRect(0, &rCaption, &ptl)) return FALSE;
    st->dragging = true;
    st->dragFrom = DesktopPoint(hwnd, mp1);
    WinSetCapture(HWND_DESKTOP, hwnd);
    return TRUE;
}

MRESULT DlgOnMouseMove(HWND hwnd, DlgState* st, MPARAM mp1, MPARAM mp2) {
    if (!st || !st->dragging) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    const POINTL now = DesktopPoint(hwnd, mp1);
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    WinSetWindowPos(hwnd, NULLHANDLE, (SHORT)(swp.x + now.x - st->dragFrom.x), (SHORT)(swp.y + now.y - st->dragFrom.y),
                    0, 0, SWP_MOVE);
    st->dragFrom = now;
    return TRUE;
}

MRESULT DlgOnButtonUp(DlgState* st) {
    if (!st || !st->dragging) return FALSE;
    st->dragging = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    return TRUE;
}

void DlgFreeState(HWND hwnd, DlgState* st);

// What a dialog does with a message its procedure leaves alone.
MRESULT DlgFrameDefault(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    DlgState* st = DlgStateOf(hwnd);
    switch (msg) {
    case WM_PAINT:
        DlgOnPaint(hwnd);
        return 0;
    case WM_ERASEBACKGROUND:
        return TRUE;
    case WM_SETWINDOWPARAMS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case WM_BUTTON1DOWN:
        return DlgOnButtonDown(hwnd, st, mp1);
    case WM_MOUSEMOVE:
        return DlgOnMouseMove(hwnd, st, mp1, mp2);
    case WM_BUTTON1UP:
        return DlgOnButtonUp(st);
    case WM_QUERYDLGCODE:
        return 0;
    case WM_CHAR:
        // A dialog keeps the keys it does not use.
        return FALSE;
    case WM_CLOSE:
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// The class procedure hands every message to the dialog procedure, which
// passes what it leaves to WinDefDlgProc.
MRESULT EXPENTRY ctl::DialogFrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    DlgState* st = DlgStateOf(hwnd);
    if (!st || !st->proc) {
        if (msg == WM_DESTROY && st) DlgFreeState(hwnd, st);
        return DlgFrameDefault(hwnd, msg, mp1, mp2);
    }
    if (msg == WM_DESTROY) {
        const MRESULT r = st->proc(hwnd, msg, mp1, mp2);
        if ((st = DlgStateOf(hwnd))) DlgFreeState(hwnd, st);
        return r;
    }
    return st->proc(hwnd, msg, mp1, mp2);
}

namespace {

// ============================================================================
// 3. Focus and the keyboard interface
// ============================================================================

void DlgRestoreOwner(DlgState* st) {
    // Exactly those this dialog disabled: a window that was disabled
    // already, by the program or by a dialog further out, stays so.
    for (auto it = st->disabled.rbegin(); it != st->disabled.rend(); ++it) WinEnableWindow(*it, TRUE);
    st->disabled.clear();
    st->modal = false;
}

void DlgFreeState(HWND hwnd, DlgState* st) {
    // Destroyed while still shown: the owner must not stay disabled, and a
    // modal loop waiting for this dialog ends.
    DlgRestoreOwner(st);
    if (st->loop) {
        st->loop->done = true;
        if (st->dismissed) st->loop->result = st->result;
    }
    DlgSetState(hwnd, nullptr);
    delete st;
}

// The next control to take the focus by Tab (or Shift+Tab), after `from`.
HWND DlgFindTabStop(HWND hwndDlg, const DlgState* st, HWND from, bool forward) {
    const std::vector<HWND> list = DlgControls(hwndDlg, st);
    const int n = (int)list.size();
    if (n == 0) return NULLHANDLE;
    auto at = std::find(list.begin(), list.end(), from);
    int start = at == list.end() ? (forward ? -1 : n) : (int)(at - list.begin());
    for (int step = 1; step <= n; ++step) {
        const int i = ((start + (forward ? step : -step)) % n + n) % n;
        const HWND h = list[(size_t)i];
        if ((WinQueryWindowStyle(h) & WS_TABSTOP) && DlgUsable(h)) return h;
    }
    return NULLHANDLE;
}

// The next usable push button after `from`, for the arrow keys.
HWND DlgFindPushButton(HWND hwndDlg, const DlgState* st, HWND from, bool forward) {
    const std::vector<HWND> list = DlgControls(hwndDlg, st);
    const int n = (int)list.size();
    auto at = std::find(list.begin(), list.end(), from);
    if (at == list.end()) return NULLHANDLE;
    const int start = (int)(at - list.begin());
    for (int step = 1; step < n; ++step) {
        const int i = ((start + (forward ? step : -step)) % n + n) % n;
        const HWND h = list[(size_t)i];
        if (DlgUsable(h) && ctl::IsPushButton(h)) return h;
    }
    return NULLHANDLE;
}

// Commands from the keyboard are posted, as a push button posts its own, so
// they run from the dialog's loop and not inside the key's handler.
void DlgPostCommand(HWND hwndDlg, USHORT cmd, USHORT source) {
    WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(source, FALSE));
}

// Enter: the focused push button, else the default one when it can be used.
bool DlgOnEnter(HWND hwndDlg, const DlgState* st) {
    const HWND hwndFocus = DlgControlOf(hwndDlg, WinQueryFocus(HWND_DESKTOP, FALSE));
    if (hwndFocus && ctl::IsPushButton(hwndFocus) && DlgUsable(hwndFocus)) {
        DlgPostCommand(hwndDlg, WinQueryWindowID(hwndFocus), CMDSRC_PUSHBUTTON);
        return true;
    }
    for (HWND h : DlgControls(hwndDlg, st)) {
        const USHORT code = SHORT1FROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0));
        if ((code & DLGC_PUSHBUTTON) && (code & DLGC_DEFAULT)) {
            // A disabled default button does nothing: the dialog is not ready.
            if (DlgUsable(h)) DlgPostCommand(hwndDlg, WinQueryWindowID(h), CMDSRC_PUSHBUTTON);
            return true;
        }
    }
    return false;
}

// A letter (alone on a button, or with Alt anywhere) picks the control whose
// text has it as the "~" mnemonic: a push button is pressed, a label moves the
// focus to the control after it.
bool DlgOnMnemonic(HWND hwndDlg, const DlgState* st, UCHAR ch) {
    if (ch <= ' ') return false;
    CHAR key[2] = {(CHAR)ch, 0};
    WinUpper(0, 0, 0, key);
    const std::vector<HWND> list = DlgControls(hwndDlg, st);
    for (size_t i = 0; i < list.size(); ++i) {
        const HWND h = list[i];
        char text[256];
        WinQueryWindowText(h, sizeof text, text);
        if (look::MnemonicOf(text) != (UCHAR)key[0] || !DlgUsable(h)) continue;
        const USHORT code = SHORT1FROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0));
        if (code & DLGC_PUSHBUTTON) {
            DlgPostCommand(hwndDlg, WinQueryWindowID(h), CMDSRC_PUSHBUTTON);
        } else if (code & DLGC_STATIC) {
            const HWND next = DlgFindTabStop(hwndDlg, st, h, true);
            if (next) WinSetFocus(HWND_DESKTOP, next);
        } else {
            WinSetFocus(HWND_DESKTOP, h);
        }
        return true;
    }
    return false;
}

MRESULT DlgOnChar(HWND hwndDlg, const DlgState* st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    if (fs & KC_KEYUP) return FALSE;
    const HWND hwndFocus = DlgControlOf(hwndDlg, WinQueryFocus(HWND_DESKTOP, FALSE));
    if ((fs & KC_VIRTUALKEY) && !(fs & (KC_ALT | KC_CTRL))) {
        switch (vk) {
        case VK_TAB:
        case VK_BACKTAB: {
            const bool forward = vk == VK_TAB && !(fs & KC_SHIFT);
            const HWND next = DlgFindTabStop(hwndDlg, st, hwndFocus, forward);
            if (next) WinSetFocus(HWND_DESKTOP, next);
            return TRUE;
        }
        case VK_ENTER:
        case VK_NEWLINE:
            return DlgOnEnter(hwndDlg, st);
        case VK_ESC:
            DlgPostCommand(hwndDlg, DID_CANCEL, CMDSRC_OTHER);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (!hwndFocus || !ctl::IsPushButton(hwndFocus)) return FALSE;
            const HWND next = DlgFindPushButton(hwndDlg, st, hwndFocus, vk == VK_RIGHT || vk == VK_DOWN);
            if (next) WinSetFocus(HWND_DESKTOP, next);
            return TRUE;
        }
        default:
            break;
        }
    }
    if (ch && !(fs & KC_CTRL) && ((fs & KC_CHAR) || (fs & KC_ALT)))
        return DlgOnMnemonic(hwndDlg, st, (UCHAR)ch);
    return FALSE;
}

// The first control that takes the focus: the template's choice, else the
// first tab stop, else the first control that can be used at all.
HWND DlgInitialFocus(HWND hwndDlg, const DlgState* st, USHORT idFocus) {
    if (idFocus) {
        const HWND h = WinWindowFromID(hwndDlg, idFocus);
        if (h && DlgUsable(h)) return h;
    }
    const HWND tab = DlgFindTabStop(hwndDlg, st, NULLHANDLE, true);
    if (tab) return tab;
    for (HWND h : DlgControls(hwndDlg, st)) {
        const USHORT code = SHORT1FROMMR(WinSendMsg(h, WM_QUERYDLGCODE, 0, 0));
        if (DlgUsable(h) && !(code & DLGC_STATIC)) return h;
    }
    return NULLHANDLE;
}

// ============================================================================
// 4. Creating dialogs from templates
// ============================================================================

// Template position in dialog units to pixels, kept inside the desktop.
void DlgPlace(HWND hwndParent, const DLGTEMPLATE* pdlgt, bool fCentre, LONG* px, LONG* py, LONG* pcx, LONG* pcy) {
    *pcx = look::DluToPixelsX(pdlgt->cx);
    *pcy = look::DluToPixelsY(pdlgt->cy);
    *px = look::DluToPixelsX(pdlgt->x);
    *py = look::DluToPixelsY(pdlgt->y);
    RECTL rclParent;
    if (!WinQueryWindowRect(hwndParent, &rclParent)) return;
    const LONG cxParent = rclParent.xRight, cyParent = rclParent.yTop;
    if (fCentre) {
        *px = (cxParent - *pcx) / 2;
        *py = (cyParent - *pcy) / 2;
    }
    if (hwndParent == HWND_DESKTOP) {
        *px = std::max<LONG>(0, std::min(*px, cxParent - *pcx));
        *py = std::max<LONG>(0, std::min(*py, cyParent - *pcy));
    }
}

bool DlgCreateControls(HWND hwndDlg, DlgState* st, const DLGTEMPLATE* pdlgt) {
    for (USHORT i = 0; i < pdlgt->cItems; ++i) {
        const DLGITEMTEMPLATE& item = pdlgt->aItems[i];
        const HWND h = WinCreateWindow(hwndDlg, item.pszClass, item.pszText ? item.pszText : "", item.flStyle,
                                       (SHORT)look::DluToPixelsX(item.x), (SHORT)look::DluToPixelsY(item.y),
                                       (SHORT)look::DluToPixelsX(item.cx), (SHORT)look::DluToPixelsY(item.cy),
                                       hwndDlg, HWND_TOP, item.id, nullptr, nullptr);
        if (!h) return false;
        st->controls.push_back(h);
    }
    return true;
}

void DlgTakeFocus(HWND hwndDlg, const DlgState* st, USHORT idFocus) {
    if (DlgContains(hwndDlg, WinQueryFocus(HWND_DESKTOP, FALSE))) return;
    const HWND h = DlgInitialFocus(hwndDlg, st, idFocus);
    WinSetFocus(HWND_DESKTOP, h ? h : hwndDlg);
}

}  // namespace

namespace ctl {

HWND CreateDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DLGTEMPLATE* pdlgt, USHORT idDlg,
                  PVOID pCreateParams, bool fCentre) {
    if (!pdlgt) return NULLHANDLE;
    if (!hwndParent) hwndParent = HWND_DESKTOP;
    const HWND hwndFocusBefore = WinQueryFocus(HWND_DESKTOP, FALSE);
    LONG x, y, cx, cy;
    DlgPlace(hwndParent, pdlgt, fCentre, &x, &y, &cx, &cy);
    const HWND hwnd = WinCreateWindow(hwndParent, WC_DIALOGFRAME, pdlgt->pszTitle ? pdlgt->pszTitle : "",
                                      pdlgt->flStyle & ~WS_VISIBLE, (SHORT)x, (SHORT)y, (SHORT)cx, (SHORT)cy,
                                      hwndOwner, HWND_TOP, idDlg, nullptr, nullptr);
    if (!hwnd) return NULLHANDLE;
    auto* st = new DlgState;
    st->hwndFocusBefore = hwndFocusBefore;
    DlgSetState(hwnd, st);
    if (!DlgCreateControls(hwnd, st, pdlgt)) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    st->proc = pfnDlgProc ? pfnDlgProc : WinDefDlgProc;
    // Shown before WM_INITDLG: nothing paints until the loop runs, and the
    // procedure can already move the focus into a visible dialog.
    WinShowWindow(hwnd, TRUE);
    const HWND hwndFirst = DlgInitialFocus(hwnd, st, pdlgt->idFocus);
    WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(hwndFirst), MPFROMP(pCreateParams));
    if (!WinIsWindow(0, hwnd)) return NULLHANDLE;
    // When the procedure did not put the focus inside, the manager does.
    st = DlgStateOf(hwnd);
    if (st && !st->dismissed) DlgTakeFocus(hwnd, st, pdlgt->idFocus);
    return hwnd;
}

}  // namespace ctl

MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    DlgState* st = DlgStateOf(hwndDlg);
    if (!st) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG:
        return FALSE;
    case WM_CHAR:
        return DlgOnChar(hwndDlg, st, mp1, mp2);
    case WM_COMMAND: {
        const USHORT cmd = SHORT1FROMMP(mp1);
        if (cmd == DID_OK || cmd == DID_CANCEL) WinDismissDlg(hwndDlg, cmd);
        return 0;
    }
    case WM_CLOSE:
        DlgPostCommand(hwndDlg, DID_CANCEL, CMDSRC_OTHER);
        return 0;
    case WM_CONTROL:
        return 0;
    default:
        return DlgFrameDefault(hwndDlg, msg, mp1, mp2);
    }
}

// ============================================================================
// 5. The modal loop and dismissal
// ============================================================================

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE /*hmod*/, USHORT idDlg,
                PVOID pCreateParams) {
    const auto* pdlgt = static_cast<const DLGTEMPLATE*>(pm::FindResource(RT_DIALOG, idDlg));
    if (!pdlgt) return NULLHANDLE;
    return ctl::CreateDialog(hwndParent, hwndOwner, pfnDlgProc, pdlgt, idDlg, pCreateParams, false);
}

USHORT WinProcessDlg(HWND hwndDlg) {
    DlgState* st = DlgStateOf(hwndDlg);
    if (!st) return DID_ERROR;
    if (st->dismissed) return st->result;
    if (!WinIsWindowVisible(hwndDlg)) {
        WinShowWindow(hwndDlg, TRUE);
        DlgTakeFocus(hwndDlg, st, 0);
    }
    // Modal: no other window of the program takes input until the dialog is
    // done: not the owner's, nor a dialog still open beneath this one, which
    // could otherwise run its command a second time.
    if (!st->modal) {
        st->modal = true;
        // A question before the program has a main window: the host window,
        // which users see in their task bar, is named after it meanwhile.
        if (pm::MainFrame() == NULLHANDLE) pm::SetHostTitle(pm::WindowText(hwndDlg));
        const HWND hwndTop = TopLevelOf(WinQueryWindow(hwndDlg, QW_OWNER, FALSE));
        for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE); h; h = WinQueryWindow(h, QW_NEXT, FALSE)) {
            if (h == hwndDlg || !WinIsWindowEnabled(h)) continue;
            if (h != hwndTop && !WinIsWindowVisible(h)) continue;
            st->disabled.push_back(h);
        }
        for (HWND h : st->disabled) WinEnableWindow(h, FALSE);
    }
    ModalLoop loop;
    st->loop = &loop;
    // However the loop is left (an exception from a handler included), the
    // dialog forgets it and the owner takes input again.
    struct LoopGuard {
        HWND hwnd;
        DlgState* st;
        ~LoopGuard() {
            if (DlgStateOf(hwnd) != st) return;
            st->loop = nullptr;
            DlgRestoreOwner(st);
        }
    } guard{hwndDlg, st};
    const HAB hab = DlgAnchorBlock();
    while (!loop.done) {
        QMSG qmsg;
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            // The program is ending: the outer loop must see WM_QUIT too.
            WinPostMsg(WinIsWindow(hab, qmsg.hwnd) ? qmsg.hwnd : NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
            if (DlgStateOf(hwndDlg) == st) WinDismissDlg(hwndDlg, DID_CANCEL);
            loop.done = true;
            loop.result = DID_CANCEL;
            break;
        }
        WinDispatchMsg(hab, &qmsg);
    }
    return loop.result;
}

BOOL WinDismissDlg(HWND hwndDlg, USHORT usResult) {
    DlgState* st = DlgStateOf(hwndDlg);
    if (!st) return FALSE;
    st->result = usResult;
    if (st->loop) {
        st->loop->done = true;
        st->loop->result = usResult;
    }
    if (st->dismissed) return TRUE;
    st->dismissed = true;
    // Owner first, so the focus can go back to it.
    DlgRestoreOwner(st);
    const bool hadFocus = DlgContains(hwndDlg, WinQueryFocus(HWND_DESKTOP, FALSE));
    WinShowWindow(hwndDlg, FALSE);
    if (hadFocus || !WinQueryFocus(HWND_DESKTOP, FALSE)) {
        HWND back = st->hwndFocusBefore;
        if (!WinIsWindow(0, back) || DlgContains(hwndDlg, back)) back = WinQueryWindow(hwndDlg, QW_OWNER, FALSE);
        if (back) WinSetFocus(HWND_DESKTOP, back);
    }
    return TRUE;
}

USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                 PVOID pCreateParams) {
    const HWND hwnd = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!hwnd) return DID_ERROR;
    const USHORT result = WinProcessDlg(hwnd);
    WinDestroyWindow(hwnd);
    return result;
}

// ============================================================================
// 6. Dialog item calls
// ============================================================================

MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const HWND h = WinWindowFromID(hwndDlg, idItem);
    return h ? WinSendMsg(h, msg, mp1, mp2) : 0;
}

BOOL WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
    const HWND h = WinWindowFromID(hwndDlg, idItem);
    return h ? WinSetWindowText(h, pszText) : FALSE;
}

SHORT WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer) {
    const HWND h = WinWindowFromID(hwndDlg, idItem);
    if (!h) {
        if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
        return 0;
    }
    return WinQueryWindowText(h, cchBufferMax, pchBuffer);
}
