// Entry fields (WC_ENTRYFIELD): one line of text in a sunken white field,
// with a caret, a selection made by Shift or the mouse, a text limit, and
// scrolling when the text is wider than the field. Every change is reported
// to the owner as EN_CHANGE; keys the field does not use go to the owner, so
// the dialog sees Enter, Esc and Tab.
//
//  1. State and geometry
//  2. Editing
//  3. Painting and the caret
//  4. Message handlers
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/classes.h"
#include "controls/controls_internal.h"
#include "controls/look.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

namespace {

// ============================================================================
// 1. State and geometry
// ============================================================================

// ES_MARGIN draws the sunken border around the rectangle the field was given,
// so the text area keeps the size asked for.
constexpr LONG kMargin = 3;
constexpr LONG kBorder = 2;
constexpr LONG kCaretWidth = 2;
constexpr int kMaxLimit = 32767;
// While a drag selection is held past an edge, the text moves a character
// at this rate.
constexpr USHORT kDragTimer = 1;
constexpr USHORT kDragRateMs = 50;

struct EntryState {
    std::string text;
    int limit = ENTRYFIELD_DEFAULT_LIMIT;
    int anchor = 0;     // the fixed end of the selection
    int cursor = 0;     // the caret: the moving end of the selection
    int firstChar = 0;  // the first character shown
    bool changed = false;         // for EM_QUERYCHANGED
    bool focused = false;
    bool selecting = false;       // the mouse is dragging a selection
    int dragDirection = 0;        // -1 or 1 while the drag is past an edge
    bool focusByMouse = false;    // a click gives the focus: no select-all
    bool settingText = false;     // our own WinSetWindowText is under way
};

EntryState* EfState(HWND hwnd) { return static_cast<EntryState*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

int SelMin(const EntryState* st) { return std::min(st->anchor, st->cursor); }
int SelMax(const EntryState* st) { return std::max(st->anchor, st->cursor); }
int TextLen(const EntryState* st) { return (int)st->text.size(); }

// What the field shows: the text, or stars for ES_UNREADABLE.
std::string EfShown(HWND hwnd, const EntryState* st) {
    if (WinQueryWindowStyle(hwnd) & ES_UNREADABLE) return std::string(st->text.size(), '*');
    return st->text;
}

// The white area inside the border, in window coordinates.
RECTL EfInner(HWND hwnd) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    if (WinQueryWindowStyle(hwnd) & ES_MARGIN) {
        rcl.xLeft += kBorder;
        rcl.yBottom += kBorder;
        rcl.xRight -= kBorder;
        rcl.yTop -= kBorder;
    }
    return rcl;
}

// Where text starts and how wide the visible part is.
LONG EfTextLeft(HWND hwnd) { return EfInner(hwnd).xLeft + 2; }
LONG EfTextRoom(HWND hwnd) {
    const RECTL r = EfInner(hwnd);
    return std::max<LONG>(1, r.xRight - r.xLeft - 3 - kCaretWidth);
}

LONG EfBaseline(HWND hwnd, LONG* pyBottom, LONG* pcy) {
    FONTMETRICS fm{};
    gpi::QueryMetrics(gpi::SystemFont(), &fm);
    const LONG cy = look::SystemCharHeight();
    const RECTL r = EfInner(hwnd);
    const LONG yBottom = r.yBottom + (r.yTop - r.yBottom - cy) / 2;
    if (pyBottom) *pyBottom = yBottom;
    if (pcy) *pcy = cy;
    return yBottom + fm.lMaxDescender;
}

LONG EfWidth(const std::string& shown, int from, int to) {
    if (to <= from) return 0;
    return ctl::TextWidth(shown.data() + from, to - from);
}

// Scrolls so the caret is inside the field, and uses the room when text was
// taken away at the end.
void EfScrollToCaret(HWND hwnd, EntryState* st) {
    const std::string shown = EfShown(hwnd, st);
    const LONG room = EfTextRoom(hwnd);
    const int len = (int)shown.size();
    st->firstChar = std::clamp(st->firstChar, 0, len);
    if (st->cursor < st->firstChar) st->firstChar = st->cursor;
    while (st->firstChar < st->cursor && EfWidth(shown, st->firstChar, st->cursor) > room) ++st->firstChar;
    while (st->firstChar > 0 && EfWidth(shown, st->firstChar - 1, len) <= room) --st->firstChar;
}

// The character boundary nearest to x (window coordinates).
int EfHitTest(HWND hwnd, const EntryState* st, LONG x) {
    const std::string shown = EfShown(hwnd, st);
    const LONG dx = x - EfTextLeft(hwnd);
    if (dx < 0) return std::max(0, st->firstChar - 1);
    LONG left = 0;
    for (int i = st->firstChar; i < (int)shown.size(); ++i) {
        const LONG w = EfWidth(shown, i, i + 1);
        if (dx < left + w / 2) return i;
        left += w;
    }
    return (int)shown.size();
}

// ============================================================================
// 3. Painting and the caret (declared early: editing moves the caret)
// ============================================================================

// The caret's lower left corner for the current cursor.
POINTL EfCaretPos(HWND hwnd, const EntryState* st, LONG* pcy) {
    LONG yBottom, cy;
    EfBaseline(hwnd, &yBottom, &cy);
    const RECTL inner = EfInner(hwnd);
    const std::string shown = EfShown(hwnd, st);
    // The caret stands on the boundary, clear of the last glyph's ink.
    POINTL ptl{EfTextLeft(hwnd) + EfWidth(shown, st->firstChar, st->cursor), std::max(yBottom, inner.yBottom)};
    if (pcy) *pcy = std::max<LONG>(1, std::min(cy, inner.yTop - ptl.y));
    return ptl;
}

void EfPlaceCaret(HWND hwnd, const EntryState* st) {
    if (!st->focused) return;
    const POINTL ptl = EfCaretPos(hwnd, st, nullptr);
    WinCreateCursor(hwnd, (SHORT)ptl.x, (SHORT)ptl.y, 0, 0, CURSOR_SETPOS, nullptr);
}

void EfCreateCaret(HWND hwnd, const EntryState* st) {
    LONG cy;
    const POINTL ptl = EfCaretPos(hwnd, st, &cy);
    const RECTL inner = EfInner(hwnd);
    WinCreateCursor(hwnd, (SHORT)ptl.x, (SHORT)ptl.y, kCaretWidth, (SHORT)cy, CURSOR_FLASH, &inner);
    WinShowCursor(hwnd, TRUE);
}

void EfRefresh(HWND hwnd, EntryState* st) {
    EfScrollToCaret(hwnd, st);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    EfPlaceCaret(hwnd, st);
}

void EfOnPaint(HWND hwnd, const EntryState* st) {
    RECTL rclUpdate;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclUpdate);
    if (!hps) return;
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    const RECTL inner = EfInner(hwnd);
    const bool enabled = WinIsWindowEnabled(hwnd);
    WinFillRect(hps, &inner, SYSCLR_ENTRYFIELD);

    const std::string shown = EfShown(hwnd, st);
    const LONG baseline = EfBaseline(hwnd, nullptr, nullptr);
    const int len = (int)shown.size();
    // The selection is shown only while the field has the focus.
    const int selMin = st->focused ? SelMin(st) : 0;
    const int selMax = st->focused ? SelMax(st) : 0;
    LONG x = EfTextLeft(hwnd);
    int i = st->firstChar;
    while (i < len && x < inner.xRight) {
        // One run of characters with the same highlight.
        const bool selected = i >= selMin && i < selMax;
        int end = i + 1;
        while (end < len && ((end >= selMin && end < selMax) == selected)) ++end;
        const LONG w = EfWidth(shown, i, end);
        if (selected) {
            RECTL rHi{x, inner.yBottom, std::min(x + w, inner.xRight), inner.yTop};
            WinFillRect(hps, &rHi, SYSCLR_HILITEBACKGROUND);
            GpiSetColor(hps, SYSCLR_HILITEFOREGROUND);
        } else {
            GpiSetColor(hps, enabled ? SYSCLR_WINDOWTEXT : SYSCLR_DISABLEDTEXT);
        }
        POINTL ptl{x, baseline};
        GpiCharStringAt(hps, &ptl, end - i, shown.data() + i);
        x += w;
        i = end;
    }
    // The border goes on last: it covers a character cut at the right edge.
    if (WinQueryWindowStyle(hwnd) & ES_MARGIN) look::DrawSunkenBorder(hps, rcl);
    WinEndPaint(hps);
}

// ============================================================================
// 2. Editing
// ============================================================================

// Stores the text where WinQueryWindowText finds it and tells the owner.
void EfCommit(HWND hwnd, EntryState* st) {
    st->settingText = true;
    WinSetWindowText(hwnd, st->text.c_str());
    st->settingText = false;
    st->changed = true;
    EfRefresh(hwnd, st);
    ctl::NotifyOwner(hwnd, EN_CHANGE);
}

bool EfReadOnly(HWND hwnd) { return (WinQueryWindowStyle(hwnd) & ES_READONLY) != 0; }

// Replaces the selection by the bytes given; refuses what goes past the limit.
void EfReplaceSelection(HWND hwnd, EntryState* st, const char* bytes, int count) {
    if (EfReadOnly(hwnd)) return;
    const int selMin = SelMin(st), selMax = SelMax(st);
    const int room = st->limit - (TextLen(st) - (selMax - selMin));
    if (count > room) {
        ctl::NotifyOwner(hwnd, EN_OVERFLOW);
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        count = std::max(0, room);
        if (count == 0) return;
    }
    if (count == 0 && selMin == selMax) return;
    // Built anew: replace() in place trips a false overlap warning in GCC 12.
    std::string next(st->text, 0, (size_t)selMin);
    next.append(bytes, (size_t)count);
    next.append(st->text, (size_t)selMax, std::string::npos);
    st->text = std::move(next);
    st->anchor = st->cursor = selMin + count;
    EfCommit(hwnd, st);
}

void EfDeleteSelectionOr(HWND hwnd, EntryState* st, int from, int to) {
    if (SelMin(st) == SelMax(st)) {
        if (from < 0 || to > TextLen(st) || from >= to) return;
        st->anchor = from;
        st->cursor = to;
    }
    EfReplaceSelection(hwnd, st, "", 0);
}

void EfMoveCaret(HWND hwnd, EntryState* st, int to, bool extend) {
    st->cursor = std::clamp(to, 0, TextLen(st));
    if (!extend) st->anchor = st->cursor;
    EfRefresh(hwnd, st);
}

bool IsWordChar(char c) { return c != ' ' && c != '\t'; }

int EfWordLeft(const EntryState* st, int pos) {
    while (pos > 0 && !IsWordChar(st->text[pos - 1])) --pos;
    while (pos > 0 && IsWordChar(st->text[pos - 1])) --pos;
    return pos;
}

int EfWordRight(const EntryState* st, int pos) {
    const int len = TextLen(st);
    while (pos < len && IsWordChar(st->text[pos])) ++pos;
    while (pos < len && !IsWordChar(st->text[pos])) ++pos;
    return pos;
}

// Takes text set from outside (WinSetWindowText, the creation text).
void EfTakeText(HWND hwnd, EntryState* st, const char* text) {
    st->text = text ? text : "";
    if ((int)st->text.size() > st->limit) {
        st->text.resize((size_t)st->limit);
        st->settingText = true;
        WinSetWindowText(hwnd, st->text.c_str());
        st->settingText = false;
    }
    st->firstChar = 0;
    if (st->focused) {
        st->anchor = 0;
        st->cursor = TextLen(st);
    } else {
        st->anchor = st->cursor = 0;
    }
}

// ============================================================================
// 4. Message handlers
// ============================================================================

MRESULT EfOnCreate(HWND hwnd, MPARAM mp2) {
    auto* st = new EntryState;
    WinSetWindowPtr(hwnd, QWL_USER, st);
    const CREATESTRUCT* pcs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    if (pcs && pcs->pszText) {
        // A creation text longer than the default limit raises the limit.
        st->limit = std::max<int>(st->limit, std::min<int>((int)std::strlen(pcs->pszText), kMaxLimit));
        EfTakeText(hwnd, st, pcs->pszText);
    }
    if (pcs && (pcs->flStyle & ES_MARGIN)) {
        WinSetWindowPos(hwnd, NULLHANDLE, (SHORT)(pcs->x - kMargin), (SHORT)(pcs->y - kMargin),
                        (SHORT)(pcs->cx + 2 * kMargin), (SHORT)(pcs->cy + 2 * kMargin), SWP_MOVE | SWP_SIZE);
    }
    return 0;
}

void EfOnDestroy(HWND hwnd, EntryState* st) {
    if (st->focused) WinDestroyCursor(hwnd);
    if (st->dragDirection) WinStopTimer(NULLHANDLE, hwnd, kDragTimer);
    delete st;
    WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

void EfOnSetWindowParams(HWND hwnd, EntryState* st) {
    if (st->settingText) return;
    std::string text((size_t)std::clamp<int>(WinQueryWindowTextLength(hwnd) + 1, 1, 0x7FFF), '\0');
    WinQueryWindowText(hwnd, (SHORT)text.size(), text.data());
    text.resize(std::strlen(text.c_str()));
    EfTakeText(hwnd, st, text.c_str());
    // Setting the text always reports a change, even to the same text, so a
    // dialog can set up its buttons from EN_CHANGE.
    st->changed = true;
    EfRefresh(hwnd, st);
    ctl::NotifyOwner(hwnd, EN_CHANGE);
}

MRESULT EfOnVirtualKey(HWND hwnd, EntryState* st, USHORT fs, USHORT vk, MPARAM mp1, MPARAM mp2) {
    const bool shift = (fs & KC_SHIFT) != 0;
    const bool ctrl = (fs & KC_CTRL) != 0;
    switch (vk) {
    case VK_LEFT: {
        int to = st->cursor - 1;
        if (ctrl) to = EfWordLeft(st, st->cursor);
        else if (!shift && SelMin(st) != SelMax(st)) to = SelMin(st);
        EfMoveCaret(hwnd, st, to, shift);
        return TRUE;
    }
    case VK_RIGHT: {
        int to = st->cursor + 1;
        if (ctrl) to = EfWordRight(st, st->cursor);
        else if (!shift && SelMin(st) != SelMax(st)) to = SelMax(st);
        EfMoveCaret(hwnd, st, to, shift);
        return TRUE;
    }
    case VK_HOME:
        EfMoveCaret(hwnd, st, 0, shift);
        return TRUE;
    case VK_END:
        EfMoveCaret(hwnd, st, TextLen(st), shift);
        return TRUE;
    case VK_BACKSPACE:
        if (ctrl) return ctl::PassKeyToOwner(hwnd, mp1, mp2);
        EfDeleteSelectionOr(hwnd, st, st->cursor - 1, st->cursor);
        return TRUE;
    case VK_DELETE:
        if (ctrl) return ctl::PassKeyToOwner(hwnd, mp1, mp2);
        EfDeleteSelectionOr(hwnd, st, st->cursor, st->cursor + 1);
        return TRUE;
    default:
        return ctl::PassKeyToOwner(hwnd, mp1, mp2);
    }
}

MRESULT EfOnChar(HWND hwnd, EntryState* st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    if (fs & KC_KEYUP) return FALSE;
    // Characters that type: not Ctrl or Alt combinations, not control codes.
    const bool typed = (fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && ch >= 0x20 && ch <= 0xFF;
    if (typed) {
        const char c = (char)(UCHAR)ch;
        EfReplaceSelection(hwnd, st, &c, 1);
        return TRUE;
    }
    if (fs & KC_VIRTUALKEY) return EfOnVirtualKey(hwnd, st, fs, vk, mp1, mp2);
    return ctl::PassKeyToOwner(hwnd, mp1, mp2);
}

// The end of a drag selection: the capture and the edge timer go.
void EfEndDrag(HWND hwnd, EntryState* st) {
    st->selecting = false;
    if (st->dragDirection) WinStopTimer(NULLHANDLE, hwnd, kDragTimer);
    st->dragDirection = 0;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void EfOnSetFocus(HWND hwnd, EntryState* st, bool fReceiving) {
    if (fReceiving) {
        st->focused = true;
        if (!st->focusByMouse) {
            st->anchor = 0;
            st->cursor = TextLen(st);
        }
        EfScrollToCaret(hwnd, st);
        EfCreateCaret(hwnd, st);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        ctl::NotifyOwner(hwnd, EN_SETFOCUS);
    } else {
        st->focused = false;
        if (st->selecting) EfEndDrag(hwnd, st);
        WinDestroyCursor(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        ctl::NotifyOwner(hwnd, EN_KILLFOCUS);
    }
}

LONG MouseX(MPARAM mp1) { return (SHORT)SHORT1FROMMP(mp1); }

MRESULT EfOnButtonDown(HWND hwnd, EntryState* st, MPARAM mp1) {
    if (!WinIsWindowEnabled(hwnd)) return TRUE;
    if (!st->focused) {
        st->focusByMouse = true;
        WinSetFocus(HWND_DESKTOP, hwnd);
        st->focusByMouse = false;
    }
    const int at = EfHitTest(hwnd, st, MouseX(mp1));
    st->anchor = st->cursor = at;
    st->selecting = true;
    WinSetCapture(HWND_DESKTOP, hwnd);
    EfRefresh(hwnd, st);
    return TRUE;
}

MRESULT EfOnButtonDoubleClick(HWND hwnd, EntryState* st, MPARAM mp1) {
    // A double click selects the word under the mouse.
    const int at = std::min(EfHitTest(hwnd, st, MouseX(mp1)), TextLen(st));
    int from = at, to = at;
    while (from > 0 && IsWordChar(st->text[from - 1])) --from;
    while (to < TextLen(st) && IsWordChar(st->text[to])) ++to;
    st->anchor = from;
    st->cursor = to;
    EfRefresh(hwnd, st);
    return TRUE;
}

MRESULT EfOnMouseMove(HWND hwnd, EntryState* st, MPARAM mp1, MPARAM mp2) {
    if (!st->selecting) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    const LONG x = MouseX(mp1);
    const int at = EfHitTest(hwnd, st, x);
    if (at != st->cursor) EfMoveCaret(hwnd, st, at, true);
    // Held past an edge, the text goes on scrolling without more moves.
    const LONG left = EfTextLeft(hwnd);
    const int direction = x < left ? -1 : x >= left + EfTextRoom(hwnd) ? 1 : 0;
    if (direction && !st->dragDirection) WinStartTimer(NULLHANDLE, hwnd, kDragTimer, kDragRateMs);
    if (!direction && st->dragDirection) WinStopTimer(NULLHANDLE, hwnd, kDragTimer);
    st->dragDirection = direction;
    return TRUE;
}

void EfOnDragTimer(HWND hwnd, EntryState* st) {
    if (!st->selecting || !st->dragDirection) return;
    // Leftwards the character before the first one shown comes into view.
    const int to = st->dragDirection < 0 ? std::min(st->cursor, st->firstChar) - 1 : st->cursor + 1;
    if (to >= 0 && to <= TextLen(st)) EfMoveCaret(hwnd, st, to, true);
}

MRESULT EfOnButtonUp(HWND hwnd, EntryState* st) {
    if (!st->selecting) return FALSE;
    EfEndDrag(hwnd, st);
    return TRUE;
}

MRESULT EfOnSetTextLimit(HWND hwnd, EntryState* st, MPARAM mp1) {
    const SHORT limit = (SHORT)SHORT1FROMMP(mp1);
    if (limit < 0) return FALSE;
    st->limit = limit;
    if (TextLen(st) > limit) {
        st->text.resize((size_t)limit);
        st->anchor = std::min(st->anchor, (int)limit);
        st->cursor = std::min(st->cursor, (int)limit);
        EfCommit(hwnd, st);
    }
    return TRUE;
}

MRESULT EfOnSetSel(HWND hwnd, EntryState* st, MPARAM mp1) {
    const int len = TextLen(st);
    st->anchor = std::min<int>(SHORT1FROMMP(mp1), len);
    st->cursor = std::min<int>(SHORT2FROMMP(mp1), len);
    EfRefresh(hwnd, st);
    return TRUE;
}

}  // namespace

MRESULT EXPENTRY ctl::EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return EfOnCreate(hwnd, mp2);
    EntryState* st = EfState(hwnd);
    if (!st) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        EfOnDestroy(hwnd, st);
        return 0;
    case WM_PAINT:
        EfOnPaint(hwnd, st);
        return 0;
    case WM_SETWINDOWPARAMS:
        EfOnSetWindowParams(hwnd, st);
        break;
    case WM_CHAR:
        return EfOnChar(hwnd, st, mp1, mp2);
    case WM_SETFOCUS:
        EfOnSetFocus(hwnd, st, SHORT1FROMMP(mp2) != 0);
        return 0;
    case WM_BUTTON1DOWN:
        return EfOnButtonDown(hwnd, st, mp1);
    case WM_BUTTON1DBLCLK:
        return EfOnButtonDoubleClick(hwnd, st, mp1);
    case WM_MOUSEMOVE:
        return EfOnMouseMove(hwnd, st, mp1, mp2);
    case WM_BUTTON1UP:
        return EfOnButtonUp(hwnd, st);
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) != kDragTimer) break;
        EfOnDragTimer(hwnd, st);
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        EfRefresh(hwnd, st);
        return 0;
    case WM_QUERYDLGCODE:
        return DLGC_ENTRYFIELD;
    case EM_SETTEXTLIMIT:
        return EfOnSetTextLimit(hwnd, st, mp1);
    case EM_QUERYSEL:
        return MRFROM2SHORT(SelMin(st), SelMax(st));
    case EM_SETSEL:
        return EfOnSetSel(hwnd, st, mp1);
    case EM_QUERYCHANGED: {
        const bool changed = st->changed;
        st->changed = false;
        return changed;
    }
    case EM_CLEAR:
        EfReplaceSelection(hwnd, st, "", 0);
        return TRUE;
    case EM_QUERYFIRSTCHAR:
        return (MRESULT)st->firstChar;
    case EM_SETFIRSTCHAR:
        st->firstChar = std::clamp<int>(SHORT1FROMMP(mp1), 0, TextLen(st));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        EfPlaceCaret(hwnd, st);
        return TRUE;
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
