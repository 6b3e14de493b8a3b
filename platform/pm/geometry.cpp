// Where windows are and whether they can be seen or used: origins, rectangles,
// hit testing, WinQueryWindowRect/Pos, WinMapWindowPoints.
#include "window_table.h"

namespace pm {

bool IsRoot(const Window* w) {
    return w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT;
}

POINTL DesktopOrigin(const Window* w) {
    POINTL p{0, 0};
    // A root's own position is never added. A child at (5, 5) in a top-level window at (100, 50)
    // comes out at (105, 55), and a root itself at (0, 0).
    while (w && !IsRoot(w)) {
        p.x += w->x;
        p.y += w->y;
        w = Lookup(w->parent);
    }
    return p;
}

RECTL WindowRect(const Window* w) {
    return RECTL{0, 0, w->cx, w->cy};
}

RECTL DesktopRect(const Window* w) {
    POINTL o = DesktopOrigin(w);
    return RECTL{o.x, o.y, o.x + w->cx, o.y + w->cy};
}

// One hidden or dying ancestor hides everything below it. Only a walk that reaches the desktop
// succeeds, so windows under HWND_OBJECT never show.
bool IsShowing(const Window* w) {
    while (w) {
        if (w->hwnd == HWND_DESKTOP) return true;
        if (w->hwnd == HWND_OBJECT || !(w->style & WS_VISIBLE) || w->destroying) return false;
        w = Lookup(w->parent);
    }
    return false;
}

// A disabled ancestor blocks its whole subtree. Visibility is not considered, and either root ends
// the walk with success.
bool AcceptsInput(const Window* w) {
    while (w && !IsRoot(w)) {
        if (w->style & WS_DISABLED) return false;
        w = Lookup(w->parent);
    }
    return w != nullptr;
}

HWND TopLevelOf(HWND hwnd) {
    Window* w = Lookup(hwnd);
    if (!w || IsRoot(w)) return NULLHANDLE;
    for (;;) {
        Window* p = Lookup(w->parent);
        if (!p) return NULLHANDLE;
        if (IsRoot(p)) return w->hwnd;
        w = p;
    }
}

// A window counts as inside itself. The comparison comes before the root test so that a root can
// be given as the ancestor.
bool IsInside(HWND hwnd, HWND ancestor) {
    Window* w = Lookup(hwnd);
    while (w) {
        if (w->hwnd == ancestor) return true;
        if (IsRoot(w)) return false;
        w = Lookup(w->parent);
    }
    return false;
}

HWND WindowAt(Window* parent, LONG x, LONG y) {
    // Top of the z-order first.
    for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
        Window* c = Lookup(*it);
        if (!c || !(c->style & WS_VISIBLE) || c->destroying) continue;
        // The far edges are excluded: a child at x 10 with width 20 takes 10 to 29, so neighbours
        // never both claim a point.
        if (x >= c->x && x < c->x + c->cx && y >= c->y && y < c->y + c->cy) {
            // The point is passed down in the child's own coordinates. The first child hit ends
            // the search, even if it is disabled. A null result means no child was hit, not that
            // the point lies in the parent.
            HWND deeper = WindowAt(c, x - c->x, y - c->y);
            return deeper ? deeper : c->hwnd;
        }
    }
    return NULLHANDLE;
}

}  // namespace pm

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || !prcl) return FALSE;
    *prcl = pm::WindowRect(w);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || !pswp) return FALSE;
    pswp->fs = 0;
    pswp->x = static_cast<SHORT>(w->x);
    pswp->y = static_cast<SHORT>(w->y);
    pswp->cx = static_cast<SHORT>(w->cx);
    pswp->cy = static_cast<SHORT>(w->cy);
    pswp->hwnd = hwnd;
    // Stays HWND_TOP when no sibling is in front. Children run from bottom to top, so with A, B, C
    // the answer for B is C.
    pswp->hwndInsertBehind = HWND_TOP;
    if (pm::Window* p = pm::Lookup(w->parent)) {
        for (size_t i = 0; i < p->children.size(); ++i)
            if (p->children[i] == hwnd && i + 1 < p->children.size()) pswp->hwndInsertBehind = p->children[i + 1];
    }
    return TRUE;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt) {
    // A null handle stands for the desktop, which makes its side of the mapping desktop
    // coordinates.
    pm::Window* from = pm::Lookup(hwndFrom ? hwndFrom : HWND_DESKTOP);
    pm::Window* to = pm::Lookup(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!from || !to || (!prgptl && cwpt > 0)) return FALSE;
    // From a window at (100, 50) to one at (30, 20), the point (5, 5) becomes (75, 35).
    POINTL a = pm::DesktopOrigin(from), b = pm::DesktopOrigin(to);
    for (SHORT i = 0; i < cwpt; ++i) {
        prgptl[i].x += a.x - b.x;
        prgptl[i].y += a.y - b.y;
    }
    return TRUE;
}
