// Painting: invalid regions, presentation spaces for windows, and WM_PAINT.
//
// WinBeginPaint hands out a presentation space clipped to the invalid part
// of the window that can be seen (never the children's area) and validates
// the window; WinGetPS one clipped to the window's whole visible region. The
// caret is hidden while either is held.
#include <algorithm>

#include "window_table.h"

namespace pm {

namespace {

enum class PSKind { Paint, Get };

struct PSEntry {
    HPS    hps;
    HWND   hwnd;
    PSKind kind;
    bool   created;
};

std::vector<PSEntry> entries;

bool SameRegion(const gpi::Region& a, const gpi::Region& b) {
    const auto& ra = a.Rects();
    const auto& rb = b.Rects();
    if (ra.size() != rb.size()) return false;
    for (size_t i = 0; i < ra.size(); ++i)
        if (ra[i].xLeft != rb[i].xLeft || ra[i].yBottom != rb[i].yBottom || ra[i].xRight != rb[i].xRight ||
            ra[i].yTop != rb[i].yTop)
            return false;
    return true;
}

// Cuts the invalid region to what can be seen; true when something is left.
bool NeedsPaint(Window* w) {
    if (w->invalid.Empty()) return false;
    POINTL o = DesktopOrigin(w);
    gpi::Region vis = VisibleRegion(w, true);
    vis.Offset(-o.x, -o.y);
    w->invalid.Intersect(vis);
    return !w->invalid.Empty();
}

// Parents before their children, lower windows before higher ones.
Window* FindInvalid(Window* w, HWND filter) {
    if (!IsShowing(w)) return nullptr;
    if ((!filter || IsInside(w->hwnd, filter)) && NeedsPaint(w)) return w;
    for (HWND h : w->children)
        if (Window* c = Lookup(h))
            if (Window* found = FindInvalid(c, filter)) return found;
    return nullptr;
}

void CollectInvalid(Window* w, std::vector<HWND>* out) {
    if (!IsShowing(w)) return;
    if (!w->invalid.Empty()) out->push_back(w->hwnd);
    for (HWND h : w->children)
        if (Window* c = Lookup(h)) CollectInvalid(c, out);
}

PSEntry* FindEntry(HPS hps, PSKind kind) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->hps == hps && it->kind == kind) return &*it;
    return nullptr;
}

void EraseEntry(PSEntry* e) {
    entries.erase(entries.begin() + (e - entries.data()));
}

}  // namespace

bool FindPaint(QMSG* q, HWND filter) {
    Window* w = FindInvalid(S().desktop.get(), filter);
    if (!w) return false;
    *q = QMSG{w->hwnd, WM_PAINT, 0, 0, host::Ticks(), S().pointer};
    return true;
}

// A window procedure that ignored WM_PAINT would be asked again forever.
void ValidateIfUnpainted(HWND hwnd, const gpi::Region& before) {
    Window* w = Lookup(hwnd);
    if (w && !w->invalid.Empty() && SameRegion(w->invalid, before)) w->invalid.Clear();
}

void ResetPaint() {
    for (const PSEntry& e : entries)
        if (e.created) gpi::DestroyPS(e.hps);
    entries.clear();
}

}  // namespace pm

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w) return NULLHANDLE;
    pm::CaretHide();
    POINTL o = pm::DesktopOrigin(w);
    gpi::Region clip = w->invalid;
    clip.Offset(o.x, o.y);
    clip.Intersect(pm::VisibleRegion(w, true));
    w->invalid.Clear();
    bool created = !(hps && gpi::ValidPS(hps));
    HPS ps = hps;
    if (created) ps = gpi::CreatePS(o, clip);
    else gpi::SetPSClip(ps, o, clip);
    if (!ps) {
        pm::CaretShow();
        return NULLHANDLE;
    }
    gpi::SetPSOwner(ps, hwnd);
    pm::entries.push_back(pm::PSEntry{ps, hwnd, pm::PSKind::Paint, created});
    if (prclPaint) {
        if (clip.Empty()) *prclPaint = RECTL{0, 0, 0, 0};
        else *prclPaint = gpi::RectOffset(clip.Bounds(), -o.x, -o.y);
    }
    pm::S().framebufferDirty = true;
    return ps;
}

BOOL WinEndPaint(HPS hps) {
    pm::PSEntry* e = pm::FindEntry(hps, pm::PSKind::Paint);
    if (!e) return FALSE;
    if (e->created) {
        gpi::DestroyPS(hps);
    } else if (pm::Window* w = pm::Lookup(e->hwnd)) {
        // A space from WinGetPS gets its whole window back.
        gpi::SetPSClip(hps, pm::DesktopOrigin(w), pm::VisibleRegion(w, true));
    }
    pm::EraseEntry(e);
    pm::CaretShow();
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd ? hwnd : HWND_DESKTOP);
    if (!w || w->hwnd == HWND_OBJECT) return NULLHANDLE;
    pm::CaretHide();
    POINTL o = pm::DesktopOrigin(w);
    // The desktop's space draws over every window (for tracking and effects).
    gpi::Region clip = w->hwnd == HWND_DESKTOP ? gpi::Region(pm::WindowRect(w)) : pm::VisibleRegion(w, true);
    HPS ps = gpi::CreatePS(o, clip);
    if (!ps) {
        pm::CaretShow();
        return NULLHANDLE;
    }
    gpi::SetPSOwner(ps, w->hwnd);
    pm::entries.push_back(pm::PSEntry{ps, w->hwnd, pm::PSKind::Get, true});
    // What is drawn now changes what lies beneath any window with saved pixels.
    pm::NoteChangeBeneath(w->hwnd, gpi::Region(pm::DesktopRect(w)));
    pm::S().framebufferDirty = true;
    return ps;
}

BOOL WinReleasePS(HPS hps) {
    pm::PSEntry* e = pm::FindEntry(hps, pm::PSKind::Get);
    if (!e) return FALSE;
    gpi::DestroyPS(hps);
    pm::EraseEntry(e);
    pm::CaretShow();
    return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    pm::Window* w = pm::Lookup(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) return FALSE;
    gpi::Region area(prcl ? *prcl : pm::WindowRect(w));
    pm::InvalidateRegion(w, area, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    pm::Window* w = pm::Lookup(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) return FALSE;
    RECTL r = prcl ? *prcl : pm::WindowRect(w);
    w->invalid.Subtract(r);
    if (fIncludeChildren) {
        for (HWND h : w->children) {
            pm::Window* c = pm::Lookup(h);
            if (!c) continue;
            RECTL rc = gpi::RectOffset(r, -c->x, -c->y);
            WinValidateRect(h, &rc, TRUE);
        }
    }
    return TRUE;
}

BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w) return FALSE;
    bool any = !w->invalid.Empty();
    if (prcl) *prcl = any ? w->invalid.Bounds() : RECTL{0, 0, 0, 0};
    return any ? TRUE : FALSE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    pm::Window* w = pm::Lookup(hwnd);
    if (!w) return FALSE;
    std::vector<HWND> todo;
    pm::CollectInvalid(w, &todo);
    for (HWND h : todo) {
        pm::Window* x = pm::Lookup(h);
        if (!x || !pm::IsShowing(x) || !pm::NeedsPaint(x)) continue;
        gpi::Region before = x->invalid;
        WinSendMsg(h, WM_PAINT, 0, 0);
        pm::ValidateIfUnpainted(h, before);
    }
    return TRUE;
}
