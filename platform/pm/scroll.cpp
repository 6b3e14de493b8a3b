// WinScrollWindow: moves the pixels of a window (only where they can be seen
// and where their source could be seen), moves any pending invalid region
// with them, and with SW_INVALIDATERGN invalidates the strip left uncovered.
#include "window_table.h"

namespace {

constexpr SHORT kRgnError = 0;
constexpr SHORT kRgnNull = 1;
constexpr SHORT kRgnRect = 2;
constexpr SHORT kRgnComplex = 3;

void MoveChildren(pm::Window* w, const RECTL& area, SHORT dx, SHORT dy) {
    for (HWND h : w->children) {
        pm::Window* c = pm::Lookup(h);
        if (!c || !gpi::RectContains(area, c->x, c->y)) continue;
        c->x += dx;
        c->y += dy;
        pm::LayoutChanged();
        pm::InvalidateRegion(c, gpi::Region(pm::WindowRect(c)), true);
    }
}

bool scrollsTold = false;  // between ExpectScrolls and EndScrolls

}  // namespace

// The caret stays off until the moves are made: put back after each, it
// would be drawn into rows the next one moves.
void pm::ExpectScrolls(int moves) {
    if (!scrollsTold) pm::CaretHide();
    scrollsTold = true;
    gpi::Desktop().ExpectMoves(moves);
}

void pm::EndScrolls() {
    gpi::Desktop().EndMoves();
    if (scrollsTold) pm::CaretShow();
    scrollsTold = false;
}

SHORT WinScrollWindow(HWND hwnd, SHORT dx, SHORT dy, const RECTL* prclScroll, const RECTL* prclClip,
                      HRGN /*hrgnUpdate*/, PRECTL prclUpdate, USHORT fs) {
    pm::Window* w = pm::Lookup(hwnd);
    if (prclUpdate) *prclUpdate = RECTL{0, 0, 0, 0};
    if (!w || pm::IsRoot(w)) return kRgnError;
    RECTL whole = pm::WindowRect(w);
    RECTL area = prclScroll ? gpi::RectIntersect(*prclScroll, whole) : whole;
    RECTL clipRect = prclClip ? gpi::RectIntersect(*prclClip, whole) : whole;
    RECTL target = gpi::RectIntersect(area, clipRect);
    if (!pm::IsShowing(w) || gpi::RectEmpty(target) || (dx == 0 && dy == 0)) return kRgnNull;

    POINTL o = pm::DesktopOrigin(w);
    gpi::Region vis = pm::VisibleRegion(w, !(fs & SW_SCROLLCHILDREN));
    vis.Offset(-o.x, -o.y);
    gpi::Region dest(target);
    dest.Intersect(vis);
    gpi::Region landed = vis;  // where pixels that could be seen arrive
    landed.Intersect(area);
    landed.Offset(dx, dy);
    gpi::Region moved = dest;
    moved.Intersect(landed);
    gpi::Region strip = dest;
    strip.Subtract(moved);

    pm::CaretHide();
    gpi::Region movedOnDesktop = moved;
    movedOnDesktop.Offset(o.x, o.y);
    gpi::ScrollPixels(gpi::RectOffset(area, o.x, o.y), dx, dy, movedOnDesktop);
    pm::S().framebufferDirty = true;
    pm::NoteChangeBeneath(hwnd, gpi::Region(gpi::RectOffset(target, o.x, o.y)));

    gpi::Region shifted = w->invalid;
    shifted.Intersect(area);
    shifted.Offset(dx, dy);
    shifted.Intersect(target);
    w->invalid.Subtract(target);
    w->invalid.Add(shifted);
    if (fs & SW_INVALIDATERGN) w->invalid.Add(strip);
    if (fs & SW_SCROLLCHILDREN) MoveChildren(w, area, dx, dy);
    pm::CaretShow();

    if (prclUpdate && !strip.Empty()) *prclUpdate = strip.Bounds();
    if (strip.Empty()) return kRgnNull;
    return strip.Rects().size() == 1 ? kRgnRect : kRgnComplex;
}
