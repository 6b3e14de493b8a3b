// Focus, activation and mouse capture.
//
// Moving the focus sends WM_SETFOCUS (mp1 the window gaining it, mp2 FALSE)
// to the window losing it; when the top-level window changes, WM_ACTIVATE
// FALSE to the old one and TRUE to the new one, which comes to the top; then
// WM_SETFOCUS (mp1 the window losing it, mp2 TRUE) to the window gaining it.
// A handler that moves the focus again during these ends the sequence.
#include "window_table.h"

namespace pm {

namespace {

bool Alive(HWND h) {
    Window* w = Lookup(h);
    return w && !w->destroying && !IsRoot(w);
}

HWND FocusTargetIn(HWND topLevel) {
    Window* t = Lookup(topLevel);
    if (!t) return NULLHANDLE;
    if (t->lastFocus && Alive(t->lastFocus) && IsInside(t->lastFocus, topLevel)) return t->lastFocus;
    return topLevel;
}

// While a move is under way, the window it is for has the focus but has not
// been told; a handler that moves the focus again must not tell it that it
// lost what it never got.
HWND gainPending = NULLHANDLE;
HWND lostFrom = NULLHANDLE;

}  // namespace

void SetFocusInternal(HWND hwndNew) {
    State& s = S();
    HWND old = s.focus;
    if (old == hwndNew) return;
    if (old && !Lookup(old)) old = NULLHANDLE;
    bool oldWasTold = !(old && old == gainPending);
    if (!oldWasTold) old = Lookup(lostFrom) ? lostFrom : NULLHANDLE;
    HWND oldTop = old ? TopLevelOf(old) : NULLHANDLE;
    HWND newTop = hwndNew ? TopLevelOf(hwndNew) : NULLHANDLE;
    if (Window* t = Lookup(oldTop)) t->lastFocus = old;
    s.focus = hwndNew;
    CaretFocusChanged();
    gainPending = hwndNew;
    lostFrom = old;
    if (old && oldWasTold) WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwndNew), MPFROMSHORT(FALSE));
    if (s.focus != hwndNew) return;
    if (newTop && newTop != s.active) {
        HWND was = Lookup(s.active) ? s.active : NULLHANDLE;
        s.active = newTop;
        if (was) WinSendMsg(was, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(newTop));
        if (s.focus != hwndNew) return;
        RaiseTopLevel(newTop);
        WinSendMsg(newTop, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(was));
        if (s.focus != hwndNew) return;
    }
    gainPending = NULLHANDLE;
    lostFrom = NULLHANDLE;
    if (hwndNew) WinSendMsg(hwndNew, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
}

// The focus leaves a window that is being hidden or destroyed: a top-level
// window hands it to its owner (a dialog to the window it was opened for),
// else to the topmost other top-level window; a child hands it to its parent.
void MoveFocusOutOf(HWND subtree) {
    State& s = S();
    Window* w = Lookup(subtree);
    if (!w) return;
    bool focusInside = s.focus && IsInside(s.focus, subtree);
    if (!focusInside) {
        if (s.active && IsInside(s.active, subtree)) s.active = NULLHANDLE;
        return;
    }
    HWND next = NULLHANDLE;
    Window* p = Lookup(w->parent);
    if (p && !IsRoot(p)) {
        next = p->hwnd;
    } else if (w->owner && Alive(w->owner) && !IsInside(w->owner, subtree)) {
        next = w->owner;
    } else {
        Window* d = s.desktop.get();
        for (auto it = d->children.rbegin(); it != d->children.rend() && !next; ++it) {
            Window* t = Lookup(*it);
            if (t && *it != subtree && !t->destroying && IsShowing(t)) next = FocusTargetIn(*it);
        }
    }
    SetFocusInternal(next);
    if (s.focus && IsInside(s.focus, subtree)) s.focus = NULLHANDLE;
    if (s.active && IsInside(s.active, subtree)) s.active = NULLHANDLE;
}

void ForgetWindowInFocus(HWND hwnd) {
    State& s = S();
    if (s.focus == hwnd) s.focus = NULLHANDLE;
    if (s.active == hwnd) s.active = NULLHANDLE;
    if (s.focusBeforeHostLeft == hwnd) s.focusBeforeHostLeft = NULLHANDLE;
    ForEachWindow([&](Window* w) {
        if (w->lastFocus == hwnd) w->lastFocus = NULLHANDLE;
    });
}

// The host window lost or regained the keyboard: the focus window and the
// active window hear about it as if another program had taken them.
void HostFocusChanged(bool gained) {
    State& s = S();
    if (!gained) {
        if (!s.focus && !s.active) return;
        s.focusBeforeHostLeft = s.focus;
        HWND focus = s.focus, active = s.active;
        if (Window* t = Lookup(TopLevelOf(focus))) t->lastFocus = focus;
        s.focus = NULLHANDLE;
        s.active = NULLHANDLE;
        CaretFocusChanged();
        if (focus) WinSendMsg(focus, WM_SETFOCUS, 0, MPFROMSHORT(FALSE));
        if (active) WinSendMsg(active, WM_ACTIVATE, MPFROMSHORT(FALSE), 0);
        return;
    }
    if (s.focus) return;
    HWND back = Alive(s.focusBeforeHostLeft) ? s.focusBeforeHostLeft : NULLHANDLE;
    s.focusBeforeHostLeft = NULLHANDLE;
    if (!back && Alive(s.mainFrame)) back = FocusTargetIn(s.mainFrame);
    if (back) SetFocusInternal(back);
}

}  // namespace pm

BOOL WinSetFocus(HWND /*hwndDesktop*/, HWND hwndSetFocus) {
    if (!pm::S().initialized) return FALSE;
    if (hwndSetFocus == NULLHANDLE || hwndSetFocus == HWND_DESKTOP) {
        pm::SetFocusInternal(NULLHANDLE);
        return TRUE;
    }
    pm::Window* w = pm::Lookup(hwndSetFocus);
    if (!w || pm::IsRoot(w) || w->destroying) return FALSE;
    pm::SetFocusInternal(hwndSetFocus);
    return TRUE;
}

HWND WinQueryFocus(HWND /*hwndDesktop*/, BOOL /*fLock*/) {
    HWND f = pm::S().focus;
    return pm::Lookup(f) ? f : NULLHANDLE;
}

BOOL WinSetActiveWindow(HWND /*hwndDesktop*/, HWND hwnd) {
    HWND top = pm::TopLevelOf(hwnd);
    pm::Window* t = pm::Lookup(top);
    if (!t || t->destroying) return FALSE;
    pm::State& s = pm::S();
    if (top == s.active && s.focus && pm::IsInside(s.focus, top)) return TRUE;
    pm::SetFocusInternal(pm::FocusTargetIn(top));
    return TRUE;
}

HWND WinQueryActiveWindow(HWND /*hwndDesktop*/, BOOL /*fLock*/) {
    HWND a = pm::S().active;
    return pm::Lookup(a) ? a : NULLHANDLE;
}

BOOL WinSetCapture(HWND /*hwndDesktop*/, HWND hwnd) {
    pm::State& s = pm::S();
    if (!s.initialized) return FALSE;
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
        s.capture = NULLHANDLE;
        return TRUE;
    }
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w) || w->destroying) return FALSE;
    s.capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND /*hwndDesktop*/, BOOL /*fLock*/) {
    HWND c = pm::S().capture;
    return pm::Lookup(c) ? c : NULLHANDLE;
}
