// Position, size, z-order, showing and enabling windows: WinSetWindowPos,
// WinShowWindow, WinEnableWindow and what they repaint.
//
// A change repaints the whole window that moved or changed size, and the part
// of the windows beneath that it uncovered; a WS_SAVEBITS window that goes
// away puts back the pixels it covered instead. While the host window changes
// size with the pixels kept, the host's resize decides what is repainted.
#include <algorithm>

#include "window_table.h"

namespace pm {

namespace {

void ClearInvalidTree(Window* w) {
    w->invalid.Clear();
    for (HWND h : w->children)
        if (Window* c = Lookup(h)) ClearInvalidTree(c);
}

void InvalidateWhole(Window* w) {
    InvalidateRegion(w, gpi::Region(WindowRect(w)), TRUE);
}

// Moves hwnd within its parent's child list; true when the order changed.
bool Reorder(Window* w, HWND behind) {
    Window* p = Lookup(w->parent);
    if (!p) return false;
    std::vector<HWND> order = p->children;
    auto it = std::find(order.begin(), order.end(), w->hwnd);
    if (it == order.end()) return false;
    order.erase(it);
    if (behind == HWND_BOTTOM) {
        order.insert(order.begin(), w->hwnd);
    } else {
        auto at = std::find(order.begin(), order.end(), behind);
        if (behind == HWND_TOP || at == order.end()) order.push_back(w->hwnd);
        else order.insert(at, w->hwnd);  // just below the named sibling
    }
    if (order == p->children) return false;
    p->children = order;
    LayoutChanged();
    return true;
}

void CaptureGoing(HWND subtree) {
    if (S().capture && IsInside(S().capture, subtree)) S().capture = NULLHANDLE;
}

}  // namespace

void ShowWindowInternal(Window* w, bool show, bool redraw, bool notify) {
    HWND h = w->hwnd;
    if (show) {
        if (w->style & WS_VISIBLE) return;
        Window* p = Lookup(w->parent);
        bool parentShowing = p && IsShowing(p);
        if (parentShowing && redraw) SaveBitsUnder(w);
        CaretHide();
        w->style |= WS_VISIBLE;
        LayoutChanged();
        if (parentShowing && redraw) {
            gpi::Region area(DesktopRect(w));
            NoteChangeBeneath(h, area);
            InvalidateWhole(w);
        }
        CaretShow();
        if (notify) WinSendMsg(h, WM_SHOW, MPFROMSHORT(TRUE), 0);
        return;
    }
    if (!(w->style & WS_VISIBLE)) return;
    MoveFocusOutOf(h);
    w = Lookup(h);
    if (!w) return;
    CaptureGoing(h);
    bool wasShowing = IsShowing(w);
    gpi::Region was = wasShowing ? VisibleRegion(w, false) : gpi::Region();
    CaretHide();
    w->style &= ~WS_VISIBLE;
    LayoutChanged();
    ClearInvalidTree(w);
    if (wasShowing && redraw) {
        // All of it goes, the parts under other windows too.
        NoteChangeBeneath(h, gpi::Region(DesktopRect(w)));
        if (!RestoreBitsUnder(w, was)) InvalidateDesktopArea(was);
    } else {
        w->bitsValid = false;
        w->bits.clear();
    }
    CaretShow();
    if (notify) WinSendMsg(h, WM_SHOW, MPFROMSHORT(FALSE), 0);
}

// Brings a top-level window to the top of the desktop's windows; the windows
// it owns (its dialogs, its pull-down menus) stay above it.
void RaiseTopLevel(HWND topLevel) {
    Window* d = S().desktop.get();
    Window* t = Lookup(topLevel);
    if (!d || !t || t->parent != HWND_DESKTOP) return;
    std::vector<HWND> owned{topLevel};
    bool grew = true;
    while (grew) {
        grew = false;
        for (HWND h : d->children) {
            Window* c = Lookup(h);
            if (!c || std::find(owned.begin(), owned.end(), h) != owned.end()) continue;
            for (HWND o : owned) {
                if (c->owner && IsInside(c->owner, o)) {
                    owned.push_back(h);
                    grew = true;
                    break;
                }
            }
        }
    }
    std::vector<HWND> order, lifted;
    for (HWND h : d->children) {
        if (std::find(owned.begin(), owned.end(), h) == owned.end()) order.push_back(h);
        else lifted.push_back(h);
    }
    order.insert(order.end(), lifted.begin(), lifted.end());
    if (order == d->children) return;
    CaretHide();
    d->children = order;
    LayoutChanged();
    for (HWND h : lifted) {
        Window* c = Lookup(h);
        if (c && IsShowing(c)) {
            NoteChangeBeneath(h, gpi::Region(DesktopRect(c)));
            InvalidateWhole(c);
        }
    }
    CaretShow();
}

namespace {

bool Fills(const RECTL& r, const Window* d) {
    return r.xLeft <= 0 && r.yBottom <= 0 && r.xRight >= d->cx && r.yTop >= d->cy;
}

bool NothingToPaint(const Window* w) {
    if (!w->invalid.Empty()) return false;
    for (HWND h : w->children)
        if (const Window* c = Lookup(h); c && !NothingToPaint(c)) return false;
    return true;
}

}  // namespace

bool KeptResize::Begin(LONG cx, LONG cy, uint32_t fill) {
    State& s = S();
    Window* d = s.desktop.get();
    Window* frame = Lookup(s.mainFrame);
    if (!d || !frame || !IsShowing(frame) || !Fills(DesktopRect(frame), d)) return false;
    for (HWND h : d->children) {
        const Window* t = Lookup(h);
        if (h != s.mainFrame && t && (t->style & WS_VISIBLE)) return false;
    }
    if (!NothingToPaint(d)) return false;
    before_.clear();
    std::vector<const Window*> todo{frame};
    while (!todo.empty()) {
        const Window* w = todo.back();
        todo.pop_back();
        if (!IsShowing(w)) continue;
        before_.push_back(Shown{w->hwnd, DesktopRect(w), VisibleRegion(w, true)});
        for (HWND h : w->children)
            if (const Window* c = Lookup(h)) todo.push_back(c);
    }
    gpi::Surface& desktop = gpi::Desktop();
    const LONG oldCy = desktop.cy;
    bool kept = false;
    desktop.Renew(cx, cy, fill, &kept);
    if (!kept) {
        before_.clear();
        return false;
    }
    dy_ = desktop.cy - oldCy;
    // The caret's pixels moved with the rest: taken off where they are now.
    CaretDesktopMoved(dy_);
    CaretHide();
    return true;
}

// A window whose top left corner stays where it was on the screen keeps the
// pixels it showed, unless its class redraws it whole on a new size; what it
// shows now beyond them is invalid. Anything that moved is drawn again.
void KeptResize::Uncovered(Window* w) const {
    if (!w || !IsShowing(w)) return;
    gpi::Region area = VisibleRegion(w, true);
    const RECTL now = DesktopRect(w);
    for (const Shown& b : before_) {
        if (b.hwnd != w->hwnd) continue;
        const RECTL was = gpi::RectOffset(b.rect, 0, dy_);
        const bool sameSize = was.xRight - was.xLeft == now.xRight - now.xLeft && was.yTop - was.yBottom == now.yTop - now.yBottom;
        const bool redraws = w->cls && (w->cls->style & CS_SIZEREDRAW);
        if (was.xLeft == now.xLeft && was.yTop == now.yTop && (sameSize || !redraws)) {
            gpi::Region kept = b.pixels;
            kept.Offset(0, dy_);
            area.Subtract(kept);
        }
        break;
    }
    const POINTL o = DesktopOrigin(w);
    area.Offset(-o.x, -o.y);
    InvalidateRegion(w, area, false);
    const std::vector<HWND> kids = w->children;
    for (HWND h : kids) Uncovered(Lookup(h));
}

void KeptResize::End() {
    std::vector<State::Deferred> asked;
    asked.swap(S().deferredInvalid);
    for (const State::Deferred& a : asked)
        if (Window* w = Lookup(a.hwnd)) InvalidateRegion(w, a.area, a.includeChildren);
    Uncovered(S().desktop.get());
    before_.clear();
    CaretShow();
}

}  // namespace pm

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w)) return FALSE;
    bool redraw = !(fs & SWP_NOREDRAW);
    LONG oldCx = w->cx, oldCy = w->cy;
    LONG newCx = std::max<LONG>(cx, 0), newCy = std::max<LONG>(cy, 0);
    bool sized = (fs & SWP_SIZE) && (newCx != w->cx || newCy != w->cy);
    bool moved = (fs & SWP_MOVE) && (x != w->x || y != w->y);
    bool showing = pm::IsShowing(w);
    gpi::Region oldVis = showing ? pm::VisibleRegion(w, false) : gpi::Region();
    const RECTL oldRect = pm::DesktopRect(w);
    bool restacked = false;

    if (sized || moved || (fs & SWP_ZORDER)) {
        pm::CaretHide();
        if (sized) {
            w->cx = newCx;
            w->cy = newCy;
            w->invalid.Intersect(pm::WindowRect(w));
        }
        if (moved) {
            w->x = x;
            w->y = y;
        }
        if (sized || moved) pm::LayoutChanged();
        if (fs & SWP_ZORDER) restacked = pm::Reorder(w, hwndInsertBehind);
        if (showing && redraw && (sized || moved || restacked) && !pm::S().keepingPixels) {
            // Where it was, the parts under other windows too, and where it is.
            gpi::Region changed(oldRect);
            changed.Add(pm::DesktopRect(w));
            pm::NoteChangeBeneath(hwnd, changed);
            if (!((sized || moved) && pm::RestoreBitsUnder(w, oldVis))) pm::InvalidateDesktopArea(oldVis);
            pm::InvalidateRegion(w, gpi::Region(pm::WindowRect(w)), TRUE);
        } else if (sized || moved) {
            w->bitsValid = false;
            w->bits.clear();
        }
        pm::CaretShow();
    }
    if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(newCx, newCy));
    if (moved && pm::Lookup(hwnd)) WinSendMsg(hwnd, WM_MOVE, 0, 0);
    if ((w = pm::Lookup(hwnd)) && (fs & (SWP_SHOW | SWP_HIDE)))
        pm::ShowWindowInternal(w, (fs & SWP_SHOW) != 0, redraw);
    if ((fs & SWP_ACTIVATE) && pm::Lookup(hwnd)) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    return pm::Lookup(hwnd) ? TRUE : FALSE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w)) return FALSE;
    pm::ShowWindowInternal(w, fShow != FALSE, true);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd);
    return w && pm::IsShowing(w) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w)) return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled == (fEnable != FALSE)) return TRUE;
    if (fEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (pm::S().capture && pm::IsInside(pm::S().capture, hwnd)) pm::S().capture = NULLHANDLE;
    }
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
    // Controls look different when disabled.
    if ((w = pm::Lookup(hwnd))) pm::InvalidateRegion(w, gpi::Region(pm::WindowRect(w)), FALSE);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
