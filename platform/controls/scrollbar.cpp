// The scroll bar class (WC_SCROLLBAR): arrows, page areas and a slider,
// vertical (SBS_VERT) or horizontal. It tells its owner what the user asks
// for (WM_VSCROLL/WM_HSCROLL with SB_* codes) and leaves the moving to the
// owner, which sets the position back with SBM_SETPOS; only while the slider
// is dragged does the bar draw it where the pointer holds it.
//
//  1. State and geometry
//  2. Painting
//  3. Mouse, auto-repeat and the wheel
//  4. SBM_* messages and the window procedure
#include <algorithm>
#include <cstdlib>
#include <new>

#include "controls/classes.h"
#include "controls/look.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

namespace {

// ============================================================================
// 1. State and geometry
// ============================================================================

constexpr USHORT kRepeatTimer = 0x5342;
constexpr USHORT kRepeatDelayMs = 350;   // before a held arrow starts repeating
constexpr USHORT kRepeatRateMs = 50;
constexpr int kWheelMaxLines = 300;      // one wheel message scrolls no farther
constexpr LONG kMinSlider = 8;

enum class Part { None, LineBack, LineForward, PageBack, PageForward, Slider };

struct ScrollBar {
    HWND  hwnd = NULLHANDLE;
    bool  vertical = false;
    SHORT pos = 0;
    SHORT first = 0;
    SHORT last = 0;
    Part  held = Part::None;    // where the button went down
    bool  heldInside = false;   // the pointer is still over that part
    POINTL pointer{};           // the pointer, window coordinates, while held
    LONG  grab = 0;             // pointer minus slider start, while dragging
    LONG  dragStart = 0;        // the slider's start while dragging
    SHORT trackPos = 0;         // the position the dragged slider stands for
    bool  repeating = false;
};

ScrollBar* FromHwnd(HWND hwnd) { return static_cast<ScrollBar*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// Measures along the bar: 0 is the top of a vertical bar (the first
// position) or the left end of a horizontal one.
struct Geometry {
    LONG length = 0;      // along the bar
    LONG thickness = 0;   // across it
    LONG arrow = 0;       // each arrow button's length
    LONG trackLength = 0;
    LONG slider = 0;      // the slider's length, 0 when it is not shown
    LONG sliderStart = 0;
};

bool Active(const ScrollBar* sb) {
    return sb->first < sb->last && WinIsWindowEnabled(sb->hwnd);
}

LONG StartFromPos(const Geometry& g, const ScrollBar* sb, SHORT pos) {
    const LONG range = (LONG)sb->last - sb->first;
    const LONG travel = g.trackLength - g.slider;
    if (range <= 0 || travel <= 0) return g.arrow;
    return g.arrow + ((LONG)(pos - sb->first) * travel + range / 2) / range;
}

SHORT PosFromStart(const Geometry& g, const ScrollBar* sb, LONG start) {
    const LONG range = (LONG)sb->last - sb->first;
    const LONG travel = g.trackLength - g.slider;
    if (range <= 0 || travel <= 0) return sb->first;
    const LONG offset = std::clamp<LONG>(start - g.arrow, 0, travel);
    return (SHORT)(sb->first + (offset * range + travel / 2) / travel);
}

Geometry Measure(const ScrollBar* sb) {
    RECTL r{};
    WinQueryWindowRect(sb->hwnd, &r);
    Geometry g;
    g.length = sb->vertical ? r.yTop : r.xRight;
    g.thickness = sb->vertical ? r.xRight : r.yTop;
    g.arrow = std::min(g.thickness, g.length / 2);
    g.trackLength = std::max<LONG>(0, g.length - 2 * g.arrow);
    if (Active(sb) && g.trackLength >= kMinSlider) {
        g.slider = std::clamp<LONG>(g.thickness, kMinSlider, g.trackLength);
        g.sliderStart = sb->held == Part::Slider ? sb->dragStart : StartFromPos(g, sb, sb->pos);
    }
    return g;
}

// The pixel at window coordinates (x, y), as a measure along the bar.
LONG AlongFromPoint(const ScrollBar* sb, const Geometry& g, LONG x, LONG y) {
    return sb->vertical ? g.length - 1 - y : x;
}

// A stretch along the bar as a rectangle in window coordinates.
RECTL RectAlong(const ScrollBar* sb, const Geometry& g, LONG from, LONG to) {
    if (sb->vertical) return RECTL{0, g.length - to, g.thickness, g.length - from};
    return RECTL{from, 0, to, g.thickness};
}

Part PartAt(const Geometry& g, LONG along) {
    if (along < 0 || along >= g.length) return Part::None;
    if (along < g.arrow) return Part::LineBack;
    if (along >= g.length - g.arrow) return Part::LineForward;
    if (g.slider == 0) return Part::None;
    if (along < g.sliderStart) return Part::PageBack;
    if (along >= g.sliderStart + g.slider) return Part::PageForward;
    return Part::Slider;
}

// The part under a point of the window; off to the side of the bar is none.
Part PartAtPoint(const ScrollBar* sb, const Geometry& g, POINTL pt) {
    const LONG across = sb->vertical ? pt.x : pt.y;
    if (across < 0 || across >= g.thickness) return Part::None;
    return PartAt(g, AlongFromPoint(sb, g, pt.x, pt.y));
}

USHORT CodeOf(Part part) {
    switch (part) {
    case Part::LineBack:    return SB_LINEUP;
    case Part::LineForward: return SB_LINEDOWN;
    case Part::PageBack:    return SB_PAGEUP;
    case Part::PageForward: return SB_PAGEDOWN;
    default:                return 0;
    }
}

// Tells the owner; false when the bar did not survive it.
bool Notify(ScrollBar* sb, USHORT code, SHORT pos) {
    const HWND hwnd = sb->hwnd;
    const HWND owner = WinQueryWindow(hwnd, QW_OWNER, FALSE);
    if (!owner) return true;
    WinSendMsg(owner, sb->vertical ? WM_VSCROLL : WM_HSCROLL, MPFROMSHORT(WinQueryWindowID(hwnd)),
               MPFROM2SHORT(pos, code));
    return WinIsWindow(NULLHANDLE, hwnd) && FromHwnd(hwnd) == sb;
}

// ============================================================================
// 2. Painting
// ============================================================================

void FillBox(HPS hps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG color) {
    if (xRight <= xLeft || yTop <= yBottom) return;
    RECTL r{xLeft, yBottom, xRight, yTop};
    WinFillRect(hps, &r, color);
}

// A solid triangle pointing up, down, left or right, centred in the box.
void DrawTriangle(HPS hps, const RECTL& box, bool vertical, bool forward, LONG color) {
    const LONG size = std::max<LONG>(2, std::min(box.xRight - box.xLeft, box.yTop - box.yBottom) / 3);
    const LONG cx = (box.xLeft + box.xRight) / 2, cy = (box.yBottom + box.yTop) / 2;
    for (LONG i = 0; i < size; ++i) {
        // Row i from the tip is 2i+1 pixels wide; `forward` points up or right.
        const LONG step = forward ? size / 2 - i : i - size / 2;
        if (vertical) {
            const LONG y = cy + step;
            FillBox(hps, cx - i, y, cx + i + 1, y + 1, color);
        } else {
            const LONG x = cx + step;
            FillBox(hps, x, cy - i, x + 1, cy + i + 1, color);
        }
    }
}

void DrawButton(HPS hps, const RECTL& r, bool pressed) {
    WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
    look::DrawBevel(hps, r, !pressed, pressed ? 1 : 2);
}

void Paint(ScrollBar* sb) {
    RECTL rclPaint{};
    HPS hps = WinBeginPaint(sb->hwnd, NULLHANDLE, &rclPaint);
    if (!hps) return;
    const Geometry g = Measure(sb);
    const bool active = Active(sb);
    RECTL all{};
    WinQueryWindowRect(sb->hwnd, &all);
    WinFillRect(hps, &all, SYSCLR_SCROLLBAR);
    // A thin line on each side of the shaft parts it from its neighbours.
    if (g.trackLength > 0 && g.thickness > 2) {
        const RECTL track = RectAlong(sb, g, g.arrow, g.length - g.arrow);
        const RECTL sides[2] = {
            sb->vertical ? RECTL{track.xLeft, track.yBottom, track.xLeft + 1, track.yTop}
                         : RECTL{track.xLeft, track.yBottom, track.xRight, track.yBottom + 1},
            sb->vertical ? RECTL{track.xRight - 1, track.yBottom, track.xRight, track.yTop}
                         : RECTL{track.xLeft, track.yTop - 1, track.xRight, track.yTop}};
        for (const RECTL& side : sides) WinFillRect(hps, &side, SYSCLR_BUTTONDARK);
    }
    const LONG arrowColor = active ? SYSCLR_WINDOWTEXT : SYSCLR_DISABLEDTEXT;
    const Part arrows[2] = {Part::LineBack, Part::LineForward};
    for (Part part : arrows) {
        if (g.arrow <= 0) break;
        const bool back = part == Part::LineBack;
        const RECTL r = back ? RectAlong(sb, g, 0, g.arrow) : RectAlong(sb, g, g.length - g.arrow, g.length);
        const bool pressed = sb->held == part && sb->heldInside;
        DrawButton(hps, r, pressed);
        // Up and left point back; the triangle's tip is at the far end.
        DrawTriangle(hps, pressed ? gpi::RectOffset(r, 1, -1) : r, sb->vertical, back ? sb->vertical : !sb->vertical,
                     arrowColor);
    }
    if (g.slider > 0) {
        const Part pressedPage = sb->heldInside ? sb->held : Part::None;
        if (pressedPage == Part::PageBack || pressedPage == Part::PageForward) {
            const RECTL r = pressedPage == Part::PageBack ? RectAlong(sb, g, g.arrow, g.sliderStart)
                                                          : RectAlong(sb, g, g.sliderStart + g.slider, g.length - g.arrow);
            WinFillRect(hps, &r, SYSCLR_BUTTONDARK);
        }
        DrawButton(hps, RectAlong(sb, g, g.sliderStart, g.sliderStart + g.slider), false);
    }
    WinEndPaint(hps);
}

// ============================================================================
// 3. Mouse, auto-repeat and the wheel
// ============================================================================

void StopTracking(ScrollBar* sb) {
    WinStopTimer(NULLHANDLE, sb->hwnd, kRepeatTimer);
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == sb->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    sb->held = Part::None;
    sb->heldInside = false;
    sb->repeating = false;
    WinInvalidateRect(sb->hwnd, nullptr, FALSE);
}

MRESULT OnButtonDown(ScrollBar* sb, MPARAM mp1) {
    if (!Active(sb) || sb->held != Part::None) return TRUE;
    const Geometry g = Measure(sb);
    const POINTL pt{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    const Part part = PartAtPoint(sb, g, pt);
    if (part == Part::None) return TRUE;
    const LONG along = AlongFromPoint(sb, g, pt.x, pt.y);
    WinSetCapture(HWND_DESKTOP, sb->hwnd);
    sb->held = part;
    sb->heldInside = true;
    sb->pointer = pt;
    WinInvalidateRect(sb->hwnd, nullptr, FALSE);
    if (part == Part::Slider) {
        sb->grab = along - g.sliderStart;
        sb->dragStart = g.sliderStart;
        sb->trackPos = sb->pos;
        return TRUE;
    }
    if (!Notify(sb, CodeOf(part), sb->pos)) return TRUE;
    if (sb->held == part) WinStartTimer(NULLHANDLE, sb->hwnd, kRepeatTimer, kRepeatDelayMs);
    return TRUE;
}

MRESULT OnMouseMove(ScrollBar* sb, MPARAM mp1) {
    if (sb->held == Part::None) return WinDefWindowProc(sb->hwnd, WM_MOUSEMOVE, mp1, 0);
    const Geometry g = Measure(sb);
    const POINTL pt{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    const LONG along = AlongFromPoint(sb, g, pt.x, pt.y);
    sb->pointer = pt;
    if (sb->held != Part::Slider) {
        const bool inside = PartAtPoint(sb, g, pt) == sb->held;
        if (inside != sb->heldInside) {
            sb->heldInside = inside;
            WinInvalidateRect(sb->hwnd, nullptr, FALSE);
        }
        return TRUE;
    }
    const LONG start = std::clamp<LONG>(along - sb->grab, g.arrow, g.arrow + g.trackLength - g.slider);
    if (start == sb->dragStart) return TRUE;
    sb->dragStart = start;
    WinInvalidateRect(sb->hwnd, nullptr, FALSE);
    const SHORT pos = PosFromStart(g, sb, start);
    if (pos == sb->trackPos) return TRUE;
    sb->trackPos = pos;
    Notify(sb, SB_SLIDERTRACK, pos);
    return TRUE;
}

MRESULT OnButtonUp(ScrollBar* sb) {
    if (sb->held == Part::None) return TRUE;
    const Part part = sb->held;
    const SHORT trackPos = sb->trackPos;
    StopTracking(sb);
    if (part == Part::Slider && !Notify(sb, SB_SLIDERPOSITION, trackPos)) return TRUE;
    Notify(sb, SB_ENDSCROLL, sb->pos);
    return TRUE;
}

// While an arrow or a page area is held, it repeats as long as the pointer
// is over it; a page area stops once the slider has reached the pointer.
MRESULT OnTimer(ScrollBar* sb, USHORT id) {
    if (id != kRepeatTimer) return 0;
    if (sb->held == Part::None || sb->held == Part::Slider) {
        WinStopTimer(NULLHANDLE, sb->hwnd, kRepeatTimer);
        return 0;
    }
    if (!sb->repeating) {
        sb->repeating = true;
        WinStartTimer(NULLHANDLE, sb->hwnd, kRepeatTimer, kRepeatRateMs);
    }
    const Geometry g = Measure(sb);
    if (PartAtPoint(sb, g, sb->pointer) != sb->held) return 0;
    Notify(sb, CodeOf(sb->held), sb->pos);
    return 0;
}

// mp1: lines, positive up (or left), as the host counts them (it makes a
// notch three lines); mp2: TRUE for the horizontal wheel.
MRESULT OnWheel(ScrollBar* sb, MPARAM mp1, MPARAM mp2) {
    const bool horizontal = SHORT1FROMMP(mp2) != 0;
    // A vertical bar leaves the sideways wheel to its parent; a horizontal
    // bar under the pointer takes either.
    if (sb->vertical && horizontal) return WinDefWindowProc(sb->hwnd, PMM_MOUSEWHEEL, mp1, mp2);
    const int lines = std::clamp<int>((SHORT)SHORT1FROMMP(mp1), -kWheelMaxLines, kWheelMaxLines);
    if (lines == 0 || !Active(sb)) return TRUE;
    const USHORT code = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
    // The owner moves its window a line at a time: told ahead, the screen
    // copies it once for the lot.
    pm::ExpectScrolls(std::abs(lines));
    for (int i = 0; i < std::abs(lines); ++i) {
        if (!Notify(sb, code, sb->pos)) {
            pm::EndScrolls();
            return TRUE;
        }
    }
    pm::EndScrolls();
    Notify(sb, SB_ENDSCROLL, sb->pos);
    return TRUE;
}

// ============================================================================
// 4. SBM_* messages and the window procedure
// ============================================================================

void SetRange(ScrollBar* sb, SHORT pos, SHORT first, SHORT last) {
    if (first > last) std::swap(first, last);
    pos = std::clamp(pos, first, last);
    if (pos == sb->pos && first == sb->first && last == sb->last) return;
    const bool onlyPos = first == sb->first && last == sb->last;
    const Geometry before = Measure(sb);
    sb->pos = pos;
    sb->first = first;
    sb->last = last;
    // A new position alone moves only the slider: the stretch it leaves and
    // the one it takes are drawn again (a held page area's shading changes
    // only there too).
    if (onlyPos && before.slider > 0) {
        const Geometry after = Measure(sb);
        if (after.sliderStart == before.sliderStart) return;
        const LONG from = std::min(before.sliderStart, after.sliderStart);
        const LONG to = std::max(before.sliderStart, after.sliderStart) + after.slider;
        const RECTL stretch = RectAlong(sb, after, from, to);
        WinInvalidateRect(sb->hwnd, &stretch, FALSE);
        return;
    }
    WinInvalidateRect(sb->hwnd, nullptr, FALSE);
}

MRESULT OnCreate(HWND hwnd, MPARAM mp2) {
    ScrollBar* sb = new (std::nothrow) ScrollBar;
    if (!sb) return TRUE;
    const CREATESTRUCT* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    sb->hwnd = hwnd;
    sb->vertical = ((cs ? cs->flStyle : WinQueryWindowStyle(hwnd)) & SBS_VERT) != 0;
    WinSetWindowPtr(hwnd, QWL_USER, sb);
    return FALSE;
}

void OnDestroy(HWND hwnd, ScrollBar* sb) {
    if (!sb) return;
    WinStopTimer(NULLHANDLE, hwnd, kRepeatTimer);
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinSetWindowPtr(hwnd, QWL_USER, nullptr);
    delete sb;
}

}  // namespace

MRESULT EXPENTRY ctl::ScrollBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return OnCreate(hwnd, mp2);
    ScrollBar* sb = FromHwnd(hwnd);
    if (msg == WM_DESTROY) {
        OnDestroy(hwnd, sb);
        return 0;
    }
    if (!sb) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_PAINT:
        Paint(sb);
        return 0;
    case WM_SIZE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        if (!SHORT1FROMMP(mp1) && sb->held != Part::None) StopTracking(sb);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        return OnButtonDown(sb, mp1);
    case WM_MOUSEMOVE:
        return OnMouseMove(sb, mp1);
    case WM_BUTTON1UP:
        return OnButtonUp(sb);
    case WM_TIMER:
        return OnTimer(sb, SHORT1FROMMP(mp1));
    case PMM_MOUSEWHEEL:
        return OnWheel(sb, mp1, mp2);
    case WM_QUERYDLGCODE:
        return MRFROMSHORT(DLGC_SCROLLBAR);
    case SBM_SETSCROLLBAR:
        SetRange(sb, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT1FROMMP(mp2), (SHORT)SHORT2FROMMP(mp2));
        return TRUE;
    case SBM_SETPOS:
        SetRange(sb, (SHORT)SHORT1FROMMP(mp1), sb->first, sb->last);
        return TRUE;
    case SBM_QUERYPOS:
        return MRFROMSHORT(sb->pos);
    case SBM_QUERYRANGE:
        return MRFROM2SHORT(sb->first, sb->last);
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
