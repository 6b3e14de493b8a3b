// Input: keys, accelerators, system keys, mouse routing, double clicks, the
// wheel, and the host window's own events.
//
// Input waits in the host's queue without a target; the focus window (for
// keys) or the window under the pointer (for the mouse) is chosen when the
// event is taken, so keys typed ahead reach a dialog that opened meanwhile.
//
// A key press is translated before it is handed out, in this order:
//  1. the accelerator table of the first frame above the focus window that
//     has one: WM_COMMAND to that frame's client (CMDSRC_ACCELERATOR); not
//     while a menu has the focus, since in menu mode the keys are the menu's;
//  2. Alt+F4: WM_CLOSE to the focus window's top-level window;
//  3. F1: WM_HELP to the focus window;
//  4. F10, or Alt pressed and released with nothing between: PMM_MENUENTER
//     to the top-level window's menu bar (FID_MENU), when it has one;
//  5. Alt+character: PMM_MENUMNEMONIC to that menu bar; only when it answers
//     FALSE (or there is no menu bar) does the key arrive as WM_CHAR.
// The release of a translated key is swallowed, so it never arrives either.
//
// A second press of the same button on the same window within the
// double-click time and distance arrives as WM_BUTTONnDBLCLK in place of
// WM_BUTTONnDOWN.
#include <algorithm>
#include <cstdlib>

#include "window_table.h"

namespace pm {

namespace {

struct DoubleClick {
    bool   armed = false;
    int    button = 0;
    HWND   hwnd = NULLHANDLE;
    ULONG  time = 0;
    LONG   x = 0, y = 0;
};

struct Swallowed {
    USHORT vk;
    USHORT ch;
};

struct InputState {
    bool altAlone = false;
    std::vector<Swallowed> swallowed;
    DoubleClick dbl;
} in;

bool SameLetter(USHORT a, USHORT b) {
    auto lower = [](USHORT c) -> USHORT { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    return lower(a) == lower(b);
}

void Swallow(const host::Event& ev) {
    if (in.swallowed.size() >= 8) in.swallowed.erase(in.swallowed.begin());
    in.swallowed.push_back(Swallowed{ev.vk, ev.ch});
}

bool TakeSwallowed(const host::Event& ev) {
    for (auto it = in.swallowed.begin(); it != in.swallowed.end(); ++it) {
        bool same = it->vk ? it->vk == ev.vk : (it->ch && SameLetter(it->ch, ev.ch));
        if (same) {
            in.swallowed.erase(it);
            return true;
        }
    }
    return false;
}

// A top-level window whose disabled window owns a showing window (the modal
// dialog of a loop) takes no input at all, even where it is not disabled.
bool UnderModal(HWND topLevel) {
    Window* d = S().desktop.get();
    for (HWND h : d->children) {
        Window* t = Lookup(h);
        if (!t || h == topLevel || !IsShowing(t)) continue;
        Window* o = Lookup(t->owner);
        if (o && IsInside(o->hwnd, topLevel) && !AcceptsInput(o)) return true;
    }
    return false;
}

bool Usable(HWND hwnd) {
    Window* w = Lookup(hwnd);
    if (!w) return false;
    if (IsRoot(w)) return w->hwnd == HWND_DESKTOP;
    if (!AcceptsInput(w)) return false;
    HWND top = TopLevelOf(hwnd);
    return !top || !UnderModal(top);
}

HWND MenuBarOf(HWND focus) {
    HWND top = TopLevelOf(focus);
    if (!top) return NULLHANDLE;
    HWND menu = WinWindowFromID(top, FID_MENU);
    return menu && Usable(menu) ? menu : NULLHANDLE;
}

bool IsMenuWindow(HWND hwnd) {
    Window* w = Lookup(hwnd);
    return w && w->cls && w->cls->name == WC_MENU;
}

bool TranslateByAccelTables(QMSG* m) {
    // While the menu bar or a pull-down has the focus (menu mode), the keys
    // belong to the menu, not to the accelerators of the frame under it.
    if (IsMenuWindow(m->hwnd)) return false;
    for (HWND h = m->hwnd; h;) {
        Window* w = Lookup(h);
        if (!w || IsRoot(w)) break;
        if (HACCEL a = QueryAccel(h)) {
            HWND client = WinWindowFromID(h, FID_CLIENT);
            if (WinTranslateAccel(1, client ? client : h, a, m)) return true;
        }
        h = w->parent;
    }
    if (HACCEL a = QueryAccel(NULLHANDLE)) {
        HWND top = TopLevelOf(m->hwnd);
        HWND client = top ? WinWindowFromID(top, FID_CLIENT) : NULLHANDLE;
        if (WinTranslateAccel(1, client ? client : m->hwnd, a, m)) return true;
    }
    return false;
}

// True when the key was translated; m->msg is WM_NULL when it was used up
// by a message sent on the spot.
bool TranslateKey(QMSG* m, const host::Event& ev) {
    if (TranslateByAccelTables(m)) return true;
    HWND focus = m->hwnd;
    bool alt = ev.fs & KC_ALT, ctrl = ev.fs & KC_CTRL, shift = ev.fs & KC_SHIFT;
    bool vkey = ev.fs & KC_VIRTUALKEY;
    if (vkey && ev.vk == VK_F4 && alt && !ctrl) {
        HWND top = TopLevelOf(focus);
        *m = QMSG{top ? top : focus, WM_CLOSE, 0, 0, m->time, m->ptl};
        return true;
    }
    if (vkey && ev.vk == VK_F1 && !alt && !ctrl && !shift) {
        *m = QMSG{focus, WM_HELP, 0, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE), m->time, m->ptl};
        return true;
    }
    if (vkey && ev.vk == VK_F10 && !alt && !ctrl && !shift) {
        if (HWND menu = MenuBarOf(focus)) {
            WinSendMsg(menu, PMM_MENUENTER, 0, 0);
            m->msg = WM_NULL;
            return true;
        }
    }
    if (alt && !ctrl && ev.ch > 0x20 && ev.ch != 0x7F) {
        if (HWND menu = MenuBarOf(focus)) {
            if (WinSendMsg(menu, PMM_MENUMNEMONIC, MPFROMSHORT(ev.ch), 0)) {
                m->msg = WM_NULL;
                return true;
            }
        }
    }
    return false;
}

bool TakeKey(QMSG* q, const host::Event& ev) {
    State& s = S();
    HWND target = s.focus ? s.focus : s.active;
    bool up = ev.fs & KC_KEYUP;
    if (up) {
        if (ev.vk == VK_ALT && in.altAlone) {
            in.altAlone = false;
            if (HWND menu = target && Usable(target) ? MenuBarOf(target) : NULLHANDLE) {
                WinSendMsg(menu, PMM_MENUENTER, 0, 0);
                return false;
            }
        }
        if (TakeSwallowed(ev)) return false;
    } else {
        in.altAlone = ev.vk == VK_ALT && (ev.fs & KC_VIRTUALKEY);
    }
    if (!target || !Usable(target)) return false;
    QMSG m{target, WM_CHAR, MPFROMSH2CH(ev.fs, ev.repeat, ev.scan), MPFROM2SHORT(ev.ch, ev.vk), host::Ticks(),
           s.pointer};
    if (!up && TranslateKey(&m, ev)) {
        Swallow(ev);
        if (m.msg == WM_NULL) return false;
    }
    *q = m;
    return true;
}

// A click on a top-level window activates it, except on a window owned from
// inside the active one (a pull-down menu keeps its frame active).
void ActivateOnClick(HWND target) {
    State& s = S();
    HWND top = TopLevelOf(target);
    if (!top || top == s.active) return;
    Window* t = Lookup(top);
    if (t && t->owner && s.active && IsInside(t->owner, s.active)) return;
    WinSetActiveWindow(HWND_DESKTOP, top);
}

bool TakeMouse(QMSG* q, const host::Event& ev) {
    State& s = S();
    s.pointer = POINTL{ev.x, ev.y};
    Window* d = s.desktop.get();
    HWND target = s.capture;
    if (!target || !Lookup(target)) {
        s.capture = NULLHANDLE;
        target = WindowAt(d, ev.x, ev.y);
        if (!target) target = HWND_DESKTOP;
        if (!Usable(target)) return false;
        if (ev.type == host::EventType::MouseDown) {
            ActivateOnClick(target);
            if (!Lookup(target)) return false;
        }
    }
    if (ev.type == host::EventType::MouseDown) in.altAlone = false;
    POINTL o = DesktopOrigin(Lookup(target));
    LONG wx = ev.x - o.x, wy = ev.y - o.y;
    USHORT msg = WM_MOUSEMOVE;
    int button = ev.button >= 1 && ev.button <= 3 ? ev.button : 1;
    USHORT base = static_cast<USHORT>(3 * (button - 1));
    if (ev.type == host::EventType::MouseDown) {
        ULONG now = host::Ticks();
        DoubleClick& dc = in.dbl;
        bool dbl = dc.armed && dc.button == button && dc.hwnd == target &&
                   now - dc.time <= static_cast<ULONG>(SysValue(SV_DBLCLKTIME)) &&
                   std::labs(ev.x - dc.x) <= SysValue(SV_CXDBLCLK) && std::labs(ev.y - dc.y) <= SysValue(SV_CYDBLCLK);
        if (dbl) {
            dc.armed = false;
            msg = WM_BUTTON1DBLCLK + base;
        } else {
            dc = DoubleClick{true, button, target, now, ev.x, ev.y};
            msg = WM_BUTTON1DOWN + base;
        }
    } else if (ev.type == host::EventType::MouseUp) {
        msg = WM_BUTTON1UP + base;
    }
    *q = QMSG{target, msg, MPFROM2SHORT(wx, wy), MPFROM2SHORT(0, ev.keyState), host::Ticks(), s.pointer};
    return true;
}

bool TakeWheel(QMSG* q, const host::Event& ev) {
    State& s = S();
    s.pointer = POINTL{ev.x, ev.y};
    HWND target = WindowAt(s.desktop.get(), ev.x, ev.y);
    if (!target || !Usable(target) || ev.wheel == 0) return false;
    *q = QMSG{target, PMM_MOUSEWHEEL, MPFROMSHORT(static_cast<SHORT>(ev.wheel)),
              MPFROMSHORT(ev.horizontal ? TRUE : FALSE), host::Ticks(), s.pointer};
    return true;
}

// The window that closing the host window is meant for: the main frame, or,
// while a modal dialog or message box disables it, the front window, which
// takes it as its own close (a dialog as Cancel; a Yes/No question ignores
// it). Null when there is no main frame.
HWND CloseTarget() {
    State& s = S();
    Window* main = Lookup(s.mainFrame);
    if (!main) return NULLHANDLE;
    if (AcceptsInput(main)) return s.mainFrame;
    if (s.active && s.active != s.mainFrame && Usable(s.active)) return s.active;
    // The host window is not active (its own close button was used from
    // outside): the topmost window that takes input.
    const std::vector<HWND>& tops = s.desktop->children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* t = Lookup(*it);
        if (t && t->hwnd != s.mainFrame && IsShowing(t) && !IsMenuWindow(t->hwnd) && Usable(t->hwnd)) return t->hwnd;
    }
    return s.mainFrame;
}

// Dialogs and message boxes stay inside a desktop that became smaller, as
// they were placed inside it when they opened.
void KeepTopLevelsInside(LONG cx, LONG cy) {
    State& s = S();
    const std::vector<HWND> tops = s.desktop->children;
    for (HWND h : tops) {
        Window* t = Lookup(h);
        if (!t || h == s.mainFrame || !(t->style & WS_VISIBLE) || IsMenuWindow(h)) continue;
        LONG x = std::max<LONG>(0, std::min(t->x, cx - t->cx));
        LONG y = std::max<LONG>(0, std::min(t->y, cy - t->cy));
        if (x != t->x || y != t->y) WinSetWindowPos(h, NULLHANDLE, SHORT(x), SHORT(y), 0, 0, SWP_MOVE);
    }
}

void HostResized(LONG cx, LONG cy) {
    State& s = S();
    if (cx < 1) cx = 1;
    if (cy < 1) cy = 1;
    // A size whose memory cannot be had keeps a desktop of the size it could
    // have. Unless the pixels stay where the host window keeps them,
    // everything is drawn again below.
    gpi::Surface& desktop = gpi::Desktop();
    KeptResize keep;
    const bool kept = keep.Begin(cx, cy, gpi::ResolveColor(CLR_DARKCYAN));
    if (!kept) {
        CaretDesktopReset();
        desktop.Renew(cx, cy, gpi::ResolveColor(CLR_DARKCYAN));
    }
    cx = std::max<LONG>(desktop.cx, 1);
    cy = std::max<LONG>(desktop.cy, 1);
    s.desktop->cx = cx;
    s.desktop->cy = cy;
    LayoutChanged();
    s.framebufferDirty = true;
    ForEachWindow([](Window* w) {
        w->bitsValid = false;
        w->bits.clear();
    });
    s.keepingPixels = kept;
    if (s.mainFrame) WinSendMsg(s.mainFrame, PMM_HOSTRESIZE, MPFROM2SHORT(cx, cy), 0);
    s.keepingPixels = false;
    KeepTopLevelsInside(cx, cy);
    if (kept) keep.End();
    else InvalidateDesktopArea(gpi::Region(RECTL{0, 0, cx, cy}));
}

// Pixels the host lost go out again with the next present, after whatever
// is being drawn: a window that grows shows its new strips drawn, not bare.
void HostExposed(const host::Event& ev) {
    gpi::Surface& desktop = gpi::Desktop();
    const bool area = ev.cx > 0 && ev.cy > 0;
    desktop.Damage(area ? RECTL{ev.x, ev.y, ev.x + ev.cx, ev.y + ev.cy} : RECTL{0, 0, desktop.cx, desktop.cy});
    S().framebufferDirty = true;
}

}  // namespace

bool IsInputEvent(const host::Event& ev) {
    switch (ev.type) {
    case host::EventType::Key:
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp:
    case host::EventType::Wheel: return true;
    default: return false;
    }
}

bool TakeInput(QMSG* q) {
    State& s = S();
    if (s.input.empty()) return false;
    host::Event ev = s.input.front();
    s.input.pop_front();
    switch (ev.type) {
    case host::EventType::Key: return TakeKey(q, ev);
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp: return TakeMouse(q, ev);
    case host::EventType::Wheel: return TakeWheel(q, ev);
    default: HandleWindowEvent(ev); return false;
    }
}

void HandleWindowEvent(const host::Event& ev) {
    switch (ev.type) {
    case host::EventType::Resize: HostResized(ev.cx, ev.cy); break;
    case host::EventType::Close:
        if (HWND target = CloseTarget()) PostInternal(target, WM_CLOSE, 0, 0, true);
        else PostInternal(NULLHANDLE, WM_QUIT, 0, 0, true);
        break;
    case host::EventType::FocusIn: HostFocusChanged(true); break;
    case host::EventType::FocusOut: HostFocusChanged(false); break;
    case host::EventType::Expose: HostExposed(ev); break;
    case host::EventType::Terminate: EndSession(ev.signal);
    default: break;
    }
}

void InputWindowDestroyed(HWND hwnd) {
    if (in.dbl.hwnd == hwnd) in.dbl.armed = false;
}

void ResetInput() {
    in = InputState{};
}

}  // namespace pm
