// The caret (WinCreateCursor, WinShowCursor, WinDestroyCursor). It is drawn
// by inverting pixels, so it is taken off the screen before anything paints
// or scrolls (CaretHide) and put back afterwards (CaretShow). Putting it back
// waits until the pixels are read (CaretSettle, before each frame): a key
// hides and shows it several times, and only the last showing is seen. The
// pixels it inverted are remembered exactly, so taking it off restores them
// even when windows moved in between. CURSOR_FLASH blinks it while its window
// has the focus.
#include <cstdlib>

#include "window_table.h"

namespace pm {

namespace {

constexpr int kBlinkTimer = 1;
constexpr LONG kDefaultSize = 2;  // width 0: the system's caret width

struct Caret {
    bool   exists = false;
    HWND   hwnd = NULLHANDLE;
    LONG   x = 0, y = 0, cx = 0, cy = 0;
    USHORT fs = 0;
    bool   hasClip = false;
    RECTL  clip{};
    bool   shown = false;
    bool   phaseOn = true;
    bool   onScreen = false;
    bool   due = false;    // to be inverted when the pixels are next read
    gpi::Region drawn;  // desktop pixels inverted now
    int    hideDepth = 0;
    bool   blinking = false;
};

Caret c;

bool ShouldDraw() {
    if (!c.exists || !c.shown || !c.phaseOn || c.hideDepth > 0) return false;
    Window* w = Lookup(c.hwnd);
    return w && IsShowing(w);
}

void Erase() {
    c.due = false;
    if (!c.onScreen) return;
    gpi::InvertRect(c.drawn.Bounds(), c.drawn);
    c.onScreen = false;
    c.drawn.Clear();
    S().framebufferDirty = true;
}

void Draw() {
    if (c.onScreen || !ShouldDraw()) return;
    c.due = true;
}

// Inverts the caret's pixels where its window shows now.
void Put() {
    Window* w = Lookup(c.hwnd);
    POINTL o = DesktopOrigin(w);
    RECTL r{o.x + c.x, o.y + c.y, o.x + c.x + c.cx, o.y + c.y + c.cy};
    gpi::Region rgn(r);
    if (c.hasClip) rgn.Intersect(gpi::RectOffset(c.clip, o.x, o.y));
    rgn.Intersect(VisibleRegion(w, true));
    if (rgn.Empty()) return;
    gpi::InvertRect(rgn.Bounds(), rgn);
    c.drawn = rgn;
    c.onScreen = true;
    S().framebufferDirty = true;
}

void Refresh() {
    if (ShouldDraw()) Draw();
    else Erase();
}

void Blink() {
    if (c.hideDepth > 0) return;
    c.phaseOn = !c.phaseOn;
    Refresh();
}

// Blinking restarts on every change, so a caret that just moved is seen.
void UpdateBlink() {
    bool want = c.exists && c.shown && (c.fs & CURSOR_FLASH) && S().focus == c.hwnd;
    c.phaseOn = true;
    if (want) {
        StartSystemTimer(kBlinkTimer, static_cast<ULONG>(SysValue(SV_CURSORRATE)), Blink);
    } else if (c.blinking) {
        StopSystemTimer(kBlinkTimer);
    }
    c.blinking = want;
}

void Destroy() {
    Erase();
    if (c.blinking) StopSystemTimer(kBlinkTimer);
    int depth = c.hideDepth;
    c = Caret{};
    c.hideDepth = depth;
}

}  // namespace

void CaretHide() {
    if (c.hideDepth++ == 0) Erase();
}

void CaretShow() {
    if (c.hideDepth > 0 && --c.hideDepth == 0) Draw();
}

void CaretSettle() {
    if (!c.due) return;
    c.due = false;
    if (!c.onScreen && ShouldDraw()) Put();
}

void CaretWindowDestroyed(HWND hwnd) {
    if (c.exists && c.hwnd == hwnd) Destroy();
}

void CaretFocusChanged() {
    if (!c.exists) return;
    Erase();
    UpdateBlink();
    Refresh();
}

void CaretDesktopReset() {
    c.onScreen = false;
    c.drawn.Clear();
}

void CaretDesktopMoved(LONG dy) { c.drawn.Offset(0, dy); }

void ResetCaret() {
    if (c.blinking) StopSystemTimer(kBlinkTimer);
    c = Caret{};
}

}  // namespace pm

BOOL WinCreateCursor(HWND hwnd, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs, const RECTL* prclClip) {
    using pm::c;
    pm::Window* w = pm::Lookup(hwnd);
    if (!w || pm::IsRoot(w)) return FALSE;
    if (fs & CURSOR_SETPOS) {
        if (!c.exists || c.hwnd != hwnd) return FALSE;
        pm::Erase();
        c.x = x;
        c.y = y;
        pm::UpdateBlink();
        pm::Refresh();
        return TRUE;
    }
    pm::Destroy();
    c.exists = true;
    c.hwnd = hwnd;
    c.x = x;
    c.y = y;
    c.cx = cx > 0 ? cx : pm::kDefaultSize;
    c.cy = cy > 0 ? cy : pm::kDefaultSize;
    c.fs = fs;
    c.hasClip = prclClip != nullptr;
    if (prclClip) c.clip = *prclClip;
    c.shown = false;
    c.phaseOn = true;
    return TRUE;
}

BOOL WinShowCursor(HWND hwnd, BOOL fShow) {
    using pm::c;
    if (!c.exists || c.hwnd != hwnd) return FALSE;
    c.shown = fShow != FALSE;
    pm::UpdateBlink();
    pm::Refresh();
    return TRUE;
}

BOOL WinDestroyCursor(HWND hwnd) {
    using pm::c;
    if (!c.exists || c.hwnd != hwnd) return FALSE;
    pm::Destroy();
    return TRUE;
}
