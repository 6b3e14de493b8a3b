// Visible regions and invalidation. A window's visible region is its
// rectangle cut to every ancestor, minus the siblings above it and above each
// ancestor (which covers later top-level windows), and minus its own
// children: painting always clips children. Invalid regions are kept to the
// visible part, so a covered window is not asked to paint what nobody sees;
// uncovering it invalidates the part that appears.
#include "window_table.h"

#include <algorithm>
#include <cassert>

namespace pm {

namespace {

void SubtractShowingRect(gpi::Region& rgn, const Window* c, POINTL parentOrigin) {
    if (!c || !(c->style & WS_VISIBLE) || c->destroying) return;
    rgn.Subtract(RECTL{parentOrigin.x + c->x, parentOrigin.y + c->y,
                       parentOrigin.x + c->x + c->cx, parentOrigin.y + c->y + c->cy});
}

void InvalidateInside(Window* w, const gpi::Region& windowArea, bool includeChildren) {
    if (windowArea.Empty()) return;
    gpi::Region area = windowArea;
    area.Intersect(WindowRect(w));
    if (area.Empty()) return;
    POINTL o = DesktopOrigin(w);
    gpi::Region vis = VisibleRegion(w, true);
    vis.Offset(-o.x, -o.y);
    vis.Intersect(area);
    w->invalid.Add(vis);
    if (!includeChildren) return;
    std::vector<HWND> kids = w->children;
    for (HWND h : kids) {
        Window* c = Lookup(h);
        if (!c || !(c->style & WS_VISIBLE) || c->destroying) continue;
        gpi::Region sub = area;
        sub.Offset(-c->x, -c->y);
        InvalidateInside(c, sub, true);
    }
}

[[maybe_unused]] bool SameRects(const gpi::Region& a, const gpi::Region& b) {
    return std::equal(a.Rects().begin(), a.Rects().end(), b.Rects().begin(), b.Rects().end(),
                      [](const RECTL& p, const RECTL& q) {
                          return p.xLeft == q.xLeft && p.yBottom == q.yBottom && p.xRight == q.xRight && p.yTop == q.yTop;
                      });
}

gpi::Region ComputeVisibleRegion(const Window* w, bool clipChildren) {
    if (!w || !IsShowing(w)) return gpi::Region();
    POINTL origin = DesktopOrigin(w);
    gpi::Region rgn(RECTL{origin.x, origin.y, origin.x + w->cx, origin.y + w->cy});
    const Window* c = w;
    POINTL cOrigin = origin;
    while (!IsRoot(c)) {
        const Window* p = Lookup(c->parent);
        if (!p) return gpi::Region();
        POINTL pOrigin{cOrigin.x - c->x, cOrigin.y - c->y};
        rgn.Intersect(RECTL{pOrigin.x, pOrigin.y, pOrigin.x + p->cx, pOrigin.y + p->cy});
        bool above = false;
        for (HWND sib : p->children) {
            if (above) SubtractShowingRect(rgn, Lookup(sib), pOrigin);
            else if (sib == c->hwnd) above = true;
        }
        if (rgn.Empty()) return rgn;
        c = p;
        cOrigin = pOrigin;
    }
    if (clipChildren)
        for (HWND kid : w->children) SubtractShowingRect(rgn, Lookup(kid), origin);
    return rgn;
}

}  // namespace

// Asked several times for every key typed (the caret, each paint and scroll),
// while windows seldom change: the answer is kept until the layout changes.
gpi::Region VisibleRegion(const Window* w, bool clipChildren) {
    if (!w) return gpi::Region();
    const unsigned layout = S().layout;
    if (w->visLayout[clipChildren] == layout) {
        assert(SameRects(w->vis[clipChildren], ComputeVisibleRegion(w, clipChildren)));
        return w->vis[clipChildren];
    }
    w->vis[clipChildren] = ComputeVisibleRegion(w, clipChildren);
    w->visLayout[clipChildren] = layout;
    return w->vis[clipChildren];
}

void InvalidateRegion(Window* w, const gpi::Region& windowArea, bool includeChildren) {
    if (!w || !IsShowing(w) || windowArea.Empty()) return;
    if (S().keepingPixels) {
        S().deferredInvalid.push_back(State::Deferred{w->hwnd, windowArea, includeChildren});
        return;
    }
    gpi::Region desk = windowArea;
    desk.Intersect(WindowRect(w));
    if (desk.Empty()) return;
    // Without its children, only the window's own pixels change: disabling
    // a frame whose children cover it keeps a dialog's saved pixels good.
    if (!includeChildren)
        for (HWND kid : w->children) SubtractShowingRect(desk, Lookup(kid), POINTL{0, 0});
    POINTL o = DesktopOrigin(w);
    desk.Offset(o.x, o.y);
    NoteChangeBeneath(w->hwnd, desk);
    InvalidateInside(w, windowArea, includeChildren);
}

void InvalidateDesktopArea(const gpi::Region& area) {
    Window* d = S().desktop.get();
    if (!d || area.Empty()) return;
    InvalidateInside(d, area, true);
}

}  // namespace pm
