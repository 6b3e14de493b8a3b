// Creating, destroying and finding windows: WinCreateWindow, WinDestroyWindow,
// WinIsWindow, WinQueryWindow, WinWindowFromID, style, identifier, subclassing.
//
// Creation sends WM_CREATE (a TRUE answer aborts it) and then, when the window
// was given a size, WM_SIZE from 0 x 0 to that size, so a window learns its
// size the same way whether it was created with it or sized afterwards. A
// window created with WS_VISIBLE is shown after these without WM_SHOW.
//
// Destruction hides the window first (moving the focus out of it and
// repainting or restoring what was beneath), destroys the top-level windows
// it owns, then its children, topmost first, and sends WM_DESTROY to each
// window after its children are gone.
#include <algorithm>

#include "window_table.h"

namespace pm {
namespace {

constexpr ULONG kClassStyleBits = CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

void InsertChild(Window* p, HWND hwnd, HWND behind) {
    LayoutChanged();
    auto& kids = p->children;
    if (behind == HWND_BOTTOM) {
        kids.insert(kids.begin(), hwnd);
        return;
    }
    auto at = std::find(kids.begin(), kids.end(), behind);
    if (behind == HWND_TOP || behind == NULLHANDLE || at == kids.end()) kids.push_back(hwnd);
    else kids.insert(at, hwnd);
}

void ForgetWindow(Window* w) {
    HWND h = w->hwnd;
    State& s = S();
    CaretWindowDestroyed(h);
    TimersWindowDestroyed(h);
    AccelWindowDestroyed(w);
    InputWindowDestroyed(h);
    PurgeWindowMessages(h);
    ForgetWindowInFocus(h);
    if (s.capture == h) s.capture = NULLHANDLE;
    if (s.mainFrame == h) s.mainFrame = NULLHANDLE;
    if (Window* p = Lookup(w->parent)) {
        auto& kids = p->children;
        kids.erase(std::remove(kids.begin(), kids.end(), h), kids.end());
    }
    LayoutChanged();
}

}  // namespace
}  // namespace pm

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                     SHORT x, SHORT y, SHORT cx, SHORT cy, HWND hwndOwner,
                     HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID pPresParams) {
    pm::Window* p = pm::Lookup(hwndParent ? hwndParent : HWND_DESKTOP);
    const pm::Class* cls = pm::FindClass(pszClass);
    if (!p || !cls || p->destroying) return NULLHANDLE;
    if (hwndOwner && !pm::Lookup(hwndOwner)) hwndOwner = NULLHANDLE;
    pm::Window* w = pm::NewWindow();
    if (!w) return NULLHANDLE;
    HWND h = w->hwnd;
    w->cls = cls;
    w->proc = cls->proc;
    w->parent = p->hwnd;
    w->owner = hwndOwner;
    w->style = (flStyle & ~WS_VISIBLE) | (cls->style & pm::kClassStyleBits);
    w->id = id;
    w->x = x;
    w->y = y;
    w->cx = std::max<SHORT>(cx, 0);
    w->cy = std::max<SHORT>(cy, 0);
    w->text = pszName ? pszName : "";
    w->words.assign(cls->cbWindowData, 0);
    pm::InsertChild(p, h, hwndInsertBehind);

    CREATESTRUCT cs{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner,
                    static_cast<SHORT>(w->cy), static_cast<SHORT>(w->cx), y, x, flStyle, pszName, pszClass, p->hwnd};
    MRESULT refused = WinSendMsg(h, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs));
    if (!pm::Lookup(h)) return NULLHANDLE;
    if (refused) {
        WinDestroyWindow(h);
        return NULLHANDLE;
    }
    if ((w = pm::Lookup(h)) && (w->cx || w->cy))
        WinSendMsg(h, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->cx, w->cy));
    if (!(w = pm::Lookup(h))) return NULLHANDLE;
    if (flStyle & WS_VISIBLE) pm::ShowWindowInternal(w, true, true, false);
    return pm::Lookup(h) ? h : NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w) || w->destroying) return FALSE;
    pm::ShowWindowInternal(w, false, true, false);
    if (!(w = pm::Lookup(hwnd)) || w->destroying) return TRUE;
    pm::MoveFocusOutOf(hwnd);
    if (!(w = pm::Lookup(hwnd)) || w->destroying) return TRUE;
    w->destroying = true;
    pm::LayoutChanged();

    std::vector<HWND> owned;
    for (HWND top : pm::S().desktop->children) {
        pm::Window* t = pm::Lookup(top);
        if (t && t->hwnd != hwnd && t->owner && pm::IsInside(t->owner, hwnd) && !pm::IsInside(top, hwnd))
            owned.push_back(top);
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) WinDestroyWindow(*it);

    for (;;) {
        w = pm::Lookup(hwnd);
        if (!w || w->children.empty()) break;
        HWND child = w->children.back();
        if (!WinDestroyWindow(child)) {
            // A child that cannot be destroyed now (it is in its own
            // destruction) must not keep us looping.
            auto& kids = w->children;
            kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
        }
    }
    WinSendMsg(hwnd, WM_DESTROY, 0, 0);
    if (!(w = pm::Lookup(hwnd))) return TRUE;
    pm::ForgetWindow(w);
    pm::FreeWindow(hwnd);
    return TRUE;
}

BOOL WinIsWindow(HAB /*hab*/, HWND hwnd) {
    return pm::Lookup(hwnd) ? TRUE : FALSE;
}

HWND WinWindowFromID(HWND hwndParent, USHORT id) {
    pm::Window* p = pm::Lookup(hwndParent ? hwndParent : HWND_DESKTOP);
    if (!p) return NULLHANDLE;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        pm::Window* c = pm::Lookup(*it);
        if (c && c->id == id && !c->destroying) return c->hwnd;
    }
    return NULLHANDLE;
}

HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL /*fLock*/) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w) return NULLHANDLE;
    auto sibling = [](pm::Window* x, int step) -> HWND {
        pm::Window* p = pm::Lookup(x->parent);
        if (!p || pm::IsRoot(x)) return NULLHANDLE;
        auto it = std::find(p->children.begin(), p->children.end(), x->hwnd);
        if (it == p->children.end()) return NULLHANDLE;
        if (step < 0) return it == p->children.begin() ? NULLHANDLE : *(it - 1);
        return it + 1 == p->children.end() ? NULLHANDLE : *(it + 1);
    };
    switch (cmd) {
    case QW_PARENT: return pm::IsRoot(w) ? NULLHANDLE : w->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER: return pm::Lookup(w->owner) ? w->owner : NULLHANDLE;
    case QW_TOP: return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_BOTTOM: return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_NEXT: return sibling(w, -1);  // the next window down the z-order
    case QW_PREV: return sibling(w, +1);
    case QW_NEXTTOP:
    case QW_PREVTOP: {
        pm::Window* t = pm::Lookup(pm::TopLevelOf(hwnd));
        return t ? sibling(t, cmd == QW_NEXTTOP ? -1 : +1) : NULLHANDLE;
    }
    default: return NULLHANDLE;
    }
}

ULONG WinQueryWindowStyle(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd);
    return w ? w->style : 0;
}

BOOL WinSetWindowStyle(HWND hwnd, ULONG flStyle) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w)) return FALSE;
    w->style = flStyle;
    pm::LayoutChanged();
    return TRUE;
}

USHORT WinQueryWindowID(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd);
    return w ? w->id : 0;
}
