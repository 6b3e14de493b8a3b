// WS_SAVEBITS: a top-level window with this style keeps the desktop pixels it
// covers and puts them back when it goes, instead of making the windows
// beneath repaint. The saved pixels are dropped as soon as anything beneath
// changes (invalidation, scrolling, a window moving or vanishing), so what is
// put back is always what those windows would paint.
#include <algorithm>

#include "window_table.h"

namespace pm {

namespace {

int DesktopIndex(HWND topLevel) {
    Window* d = S().desktop.get();
    if (!d) return -1;
    for (size_t i = 0; i < d->children.size(); ++i)
        if (d->children[i] == topLevel) return static_cast<int>(i);
    return -1;
}

RECTL ClipToDesktop(RECTL r) {
    const gpi::Surface& fb = gpi::Desktop();
    return gpi::RectIntersect(r, RECTL{0, 0, fb.cx, fb.cy});
}

bool InvalidBeneath(const Window* w, const RECTL& rect) {
    bool dirty = false;
    auto check = [&](const Window* o) {
        if (dirty || o->invalid.Empty() || IsInside(o->hwnd, w->hwnd) || !IsShowing(o)) return;
        gpi::Region inv = o->invalid;
        POINTL org = DesktopOrigin(o);
        inv.Offset(org.x, org.y);
        if (inv.Intersects(rect)) dirty = true;
    };
    check(S().desktop.get());
    ForEachWindow(check);
    return dirty;
}

}  // namespace

bool IsAbove(HWND upper, HWND lower) {
    if (upper == HWND_DESKTOP) return false;
    HWND tu = TopLevelOf(upper);
    if (!tu) return false;
    if (lower == HWND_DESKTOP) return true;
    HWND tl = TopLevelOf(lower);
    if (!tl || tl == tu) return false;
    return DesktopIndex(tu) > DesktopIndex(tl);
}

void NoteChangeBeneath(HWND changed, const gpi::Region& area) {
    Window* d = S().desktop.get();
    if (!d || area.Empty()) return;
    for (HWND h : d->children) {
        Window* t = Lookup(h);
        if (!t || !t->bitsValid) continue;
        if (!IsAbove(h, changed) || !area.Intersects(t->bitsRect)) continue;
        t->bitsValid = false;
        t->bits.clear();
    }
}

void SaveBitsUnder(Window* w) {
    w->bitsValid = false;
    w->bits.clear();
    if (!(w->style & WS_SAVEBITS) || TopLevelOf(w->hwnd) != w->hwnd) return;
    Window* p = Lookup(w->parent);
    if (!p || p->hwnd != HWND_DESKTOP) return;
    RECTL r = ClipToDesktop(DesktopRect(w));
    if (gpi::RectEmpty(r) || InvalidBeneath(w, r)) return;
    // The caret is inverted on the screen; the saved pixels must not hold it.
    CaretHide();
    const gpi::Surface& fb = gpi::Desktop();
    LONG cx = r.xRight - r.xLeft;
    w->bits.resize(static_cast<size_t>(cx) * (r.yTop - r.yBottom));
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        std::copy_n(fb.Row(y) + r.xLeft, cx, w->bits.data() + static_cast<size_t>(y - r.yBottom) * cx);
    w->bitsRect = r;
    w->bitsValid = true;
    CaretShow();
}

bool RestoreBitsUnder(Window* w, const gpi::Region& wasVisible) {
    if (!w->bitsValid) return false;
    gpi::Surface& fb = gpi::Desktop();
    RECTL r = w->bitsRect;
    bool fits = r.xLeft >= 0 && r.yBottom >= 0 && r.xRight <= fb.cx && r.yTop <= fb.cy;
    if (fits) {
        CaretHide();
        gpi::Region put = wasVisible;
        put.Intersect(r);
        LONG cx = r.xRight - r.xLeft;
        for (const RECTL& q : put.Rects()) {
            for (LONG y = q.yBottom; y < q.yTop; ++y)
                std::copy_n(w->bits.data() + static_cast<size_t>(y - r.yBottom) * cx + (q.xLeft - r.xLeft),
                            q.xRight - q.xLeft, fb.Row(y) + q.xLeft);
            fb.Damage(q);
        }
        S().framebufferDirty = true;
        CaretShow();
    }
    w->bitsValid = false;
    w->bits.clear();
    return fits;
}

}  // namespace pm
