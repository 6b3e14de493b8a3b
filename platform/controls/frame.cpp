// The frame class (WC_FRAME): the window that holds a menu bar, scroll bars
// and a client, lays them out, and hands the client what its controls and
// the system send to the frame.
//
// The frame that stands for the host window (pm::MainFrame) has no border of
// its own: the host's title bar, system menu, buttons and sizing border are
// its FCF_TITLEBAR, FCF_SYSMENU, FCF_MINBUTTON, FCF_MAXBUTTON and
// FCF_SIZEBORDER, and it fills the desktop.
//
//  1. Creation of the frame controls
//  2. Layout and painting
//  3. Messages for the client
//  4. The window procedure
#include <algorithm>
#include <new>

#include "controls/classes.h"
#include "controls/frame_internal.h"
#include "controls/look.h"
#include "controls/menu_internal.h"
#include "pm/pm_internal.h"

namespace frame {

namespace {

struct Frame {
    ULONG  flCreateFlags = 0;
    HACCEL haccel = NULLHANDLE;   // loaded for this frame, destroyed with it
    RECTL  rclCorner{};           // between the two scroll bars
    RECTL  rclClient{};
    USHORT forwarding = 0;        // the message being handed to the client
};

Frame* FromHwnd(HWND hwnd) { return static_cast<Frame*>(WinQueryWindowPtr(hwnd, kFrameWord)); }

LONG SysValueOr(SHORT index, LONG fallback) {
    const LONG v = WinQuerySysValue(HWND_DESKTOP, index);
    return v > 0 ? v : fallback;
}

bool IsMainFrame(HWND hwnd) { return hwnd == pm::MainFrame(); }

LONG BorderWidth(HWND hwnd) {
    if (IsMainFrame(hwnd)) return 0;
    const ULONG style = WinQueryWindowStyle(hwnd);
    if (style & FS_SIZEBORDER) return 4;
    if (style & FS_DLGBORDER) return 3;
    if (style & FS_BORDER) return 1;
    return 0;
}

// ============================================================================
// 1. Creation of the frame controls
// ============================================================================

HWND CreateScrollBar(HWND hwndFrame, ULONG style, USHORT id) {
    return WinCreateWindow(hwndFrame, WC_SCROLLBAR, "", WS_VISIBLE | style, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                           id, nullptr, nullptr);
}

// Makes what the creation flags ask for; on failure removes what it made.
bool CreateControls(HWND hwnd, Frame* f, const CreateData& cd, ULONG style) {
    const USHORT ids[] = {FID_MENU, FID_VERTSCROLL, FID_HORZSCROLL};
    auto fail = [&]() {
        for (USHORT id : ids) {
            if (HWND child = WinWindowFromID(hwnd, id)) WinDestroyWindow(child);
        }
        if (f->haccel) WinDestroyAccelTable(f->haccel);
        f->haccel = NULLHANDLE;
        return false;
    };
    if ((cd.flCreateFlags & FCF_MENU) && !WinLoadMenu(hwnd, cd.hmod, cd.idResources)) return fail();
    if ((cd.flCreateFlags & FCF_VERTSCROLL) && !CreateScrollBar(hwnd, SBS_VERT, FID_VERTSCROLL)) return fail();
    if ((cd.flCreateFlags & FCF_HORZSCROLL) && !CreateScrollBar(hwnd, SBS_HORZ, FID_HORZSCROLL)) return fail();
    if ((cd.flCreateFlags & FCF_ACCELTABLE) || (style & FS_ACCELTABLE)) {
        f->haccel = WinLoadAccelTable(NULLHANDLE, cd.hmod, cd.idResources);
        if (!f->haccel || !WinSetAccelTable(NULLHANDLE, f->haccel, hwnd)) return fail();
    }
    return true;
}

MRESULT OnCreate(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Frame* f = new (std::nothrow) Frame;
    if (!f) return TRUE;
    WinSetWindowPtr(hwnd, kFrameWord, f);
    const auto* cd = static_cast<const CreateData*>(PVOIDFROMMP(mp1));
    if (!cd || cd->magic != CreateData::kMagic) return FALSE;
    const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    f->flCreateFlags = cd->flCreateFlags;
    if (CreateControls(hwnd, f, *cd, cs ? cs->flStyle : 0)) return FALSE;
    WinSetWindowPtr(hwnd, kFrameWord, nullptr);
    delete f;
    return TRUE;
}

void OnDestroy(HWND hwnd, Frame* f) {
    if (IsMainFrame(hwnd)) pm::SetMainFrame(NULLHANDLE);
    WinSetWindowPtr(hwnd, kFrameWord, nullptr);
    if (!f) return;
    if (f->haccel) WinDestroyAccelTable(f->haccel);
    delete f;
}

}  // namespace

// ============================================================================
// 2. Layout and painting
// ============================================================================

LONG VertScrollWidth() { return SysValueOr(SV_CXVSCROLL, 16); }
LONG HorzScrollHeight() { return SysValueOr(SV_CYHSCROLL, 16); }

namespace {

void Place(HWND hwnd, const RECTL& r) {
    if (!hwnd) return;
    WinSetWindowPos(hwnd, NULLHANDLE, (SHORT)r.xLeft, (SHORT)r.yBottom, (SHORT)std::max<LONG>(0, r.xRight - r.xLeft),
                    (SHORT)std::max<LONG>(0, r.yTop - r.yBottom), SWP_MOVE | SWP_SIZE);
}

}  // namespace

// Menu bar at the top, vertical bar at the right, horizontal bar at the
// bottom, a grey square where they meet, the client in the rest.
void Layout(HWND hwndFrame) {
    Frame* f = FromHwnd(hwndFrame);
    RECTL r{};
    WinQueryWindowRect(hwndFrame, &r);
    const LONG b = BorderWidth(hwndFrame);
    RECTL inner{r.xLeft + b, r.yBottom + b, std::max(r.xLeft + b, r.xRight - b), std::max(r.yBottom + b, r.yTop - b)};

    const HWND hwndMenu = WinWindowFromID(hwndFrame, FID_MENU);
    const HWND hwndVert = WinWindowFromID(hwndFrame, FID_VERTSCROLL);
    const HWND hwndHorz = WinWindowFromID(hwndFrame, FID_HORZSCROLL);
    const HWND hwndClient = WinWindowFromID(hwndFrame, FID_CLIENT);

    if (hwndMenu) {
        const LONG cy = std::min(menu::MenuBarHeight(), inner.yTop - inner.yBottom);
        Place(hwndMenu, RECTL{inner.xLeft, inner.yTop - cy, inner.xRight, inner.yTop});
        inner.yTop -= cy;
    }
    const LONG cxVert = hwndVert ? std::min(VertScrollWidth(), inner.xRight - inner.xLeft) : 0;
    const LONG cyHorz = hwndHorz ? std::min(HorzScrollHeight(), inner.yTop - inner.yBottom) : 0;
    if (hwndVert) Place(hwndVert, RECTL{inner.xRight - cxVert, inner.yBottom + cyHorz, inner.xRight, inner.yTop});
    if (hwndHorz) Place(hwndHorz, RECTL{inner.xLeft, inner.yBottom, inner.xRight - cxVert, inner.yBottom + cyHorz});
    const RECTL corner{inner.xRight - cxVert, inner.yBottom, inner.xRight, inner.yBottom + cyHorz};
    const RECTL client{inner.xLeft, inner.yBottom + cyHorz, inner.xRight - cxVert, inner.yTop};
    if (f) {
        f->rclCorner = (hwndVert && hwndHorz) ? corner : RECTL{};
        f->rclClient = client;
    }
    Place(hwndClient, client);
    WinInvalidateRect(hwndFrame, nullptr, FALSE);
}

namespace {

void Paint(HWND hwnd, Frame* f) {
    RECTL rclPaint{};
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclPaint);
    if (!hps) return;
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    const LONG b = BorderWidth(hwnd);
    if (b > 0) {
        // The border is the frame's own; everything inside belongs to its children.
        RECTL edge = r;
        for (LONG i = 0; i < b; ++i) {
            const RECTL strips[4] = {{edge.xLeft, edge.yBottom, edge.xRight, edge.yBottom + 1},
                                     {edge.xLeft, edge.yTop - 1, edge.xRight, edge.yTop},
                                     {edge.xLeft, edge.yBottom, edge.xLeft + 1, edge.yTop},
                                     {edge.xRight - 1, edge.yBottom, edge.xRight, edge.yTop}};
            for (const RECTL& s : strips) WinFillRect(hps, &s, SYSCLR_DIALOGBACKGROUND);
            edge = RECTL{edge.xLeft + 1, edge.yBottom + 1, edge.xRight - 1, edge.yTop - 1};
        }
        look::DrawBevel(hps, r, true, std::min<LONG>(b, 2));
    }
    if (f && (f->rclCorner.xRight > f->rclCorner.xLeft)) WinFillRect(hps, &f->rclCorner, SYSCLR_DIALOGBACKGROUND);
    if (!f || !WinWindowFromID(hwnd, FID_CLIENT)) {
        const RECTL inside = f ? f->rclClient : RECTL{r.xLeft + b, r.yBottom + b, r.xRight - b, r.yTop - b};
        WinFillRect(hps, &inside, SYSCLR_DIALOGBACKGROUND);
    }
    WinEndPaint(hps);
}

// ============================================================================
// 3. Messages for the client
// ============================================================================

// What the frame's controls and the system send the frame is the client's
// business. A client that passes it back to us is not asked again.
MRESULT ForwardToClient(HWND hwnd, Frame* f, USHORT msg, MPARAM mp1, MPARAM mp2, bool* handled) {
    *handled = false;
    const HWND hwndClient = WinWindowFromID(hwnd, FID_CLIENT);
    if (!hwndClient || !f || f->forwarding == msg) return 0;
    const USHORT outer = f->forwarding;
    f->forwarding = msg;
    const MRESULT mr = WinSendMsg(hwndClient, msg, mp1, mp2);
    // The frame may be gone once the client has answered.
    if (FromHwnd(hwnd) == f) f->forwarding = outer;
    *handled = true;
    return mr;
}

// The wheel turns the frame's scroll bar, which tells the client.
MRESULT OnWheel(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const HWND hwndBar = WinWindowFromID(hwnd, SHORT1FROMMP(mp2) ? FID_HORZSCROLL : FID_VERTSCROLL);
    if (!hwndBar) return WinDefWindowProc(hwnd, PMM_MOUSEWHEEL, mp1, mp2);
    return WinSendMsg(hwndBar, PMM_MOUSEWHEEL, mp1, mp2);
}

}  // namespace

// ============================================================================
// 4. The window procedure
// ============================================================================

MRESULT EXPENTRY FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return OnCreate(hwnd, mp1, mp2);
    Frame* f = FromHwnd(hwnd);
    switch (msg) {
    case WM_DESTROY:
        OnDestroy(hwnd, f);
        return 0;
    case WM_SIZE:
        Layout(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd, f);
        return 0;
    case PMM_HOSTRESIZE:
        if (IsMainFrame(hwnd)) {
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1),
                            SWP_MOVE | SWP_SIZE);
        }
        return TRUE;
    case PMM_MOUSEWHEEL:
        return OnWheel(hwnd, mp1, mp2);
    case WM_SETFOCUS:
        // The frame itself takes no keys; its client does.
        if (SHORT1FROMMP(mp2)) {
            if (HWND hwndClient = WinWindowFromID(hwnd, FID_CLIENT)) {
                WinSetFocus(HWND_DESKTOP, hwndClient);
                return 0;
            }
        }
        break;
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_HELP:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_VSCROLL:
    case WM_HSCROLL: {
        bool handled = false;
        const MRESULT mr = ForwardToClient(hwnd, f, msg, mp1, mp2, &handled);
        if (handled) return mr;
        if (msg == WM_CLOSE) break;
        return 0;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace frame
