// List boxes (WC_LISTBOX): a column of text items in a sunken white box, one
// of them selected. Items are kept in the order asked for, or sorted by their
// bytes. Selection moves by mouse or keys and is reported as LN_SELECT; a
// double click or Enter reports LN_ENTER. When the items do not fit, the box
// shows its own vertical scroll bar.
//
//  1. State and geometry
//  2. Scrolling and selection
//  3. Painting
//  4. Items (LM_*)
//  5. Input
//  6. The window procedure
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/classes.h"
#include "controls/controls_internal.h"
#include "controls/look.h"
#include "gpi/gpi.h"
#include "pm/pm_internal.h"

namespace {

// ============================================================================
// 1. State and geometry
// ============================================================================

constexpr LONG kBorder = 2;
// Text starts this far inside the row's left edge, in the whole rows and in the cut row alike.
constexpr LONG kTextIndent = 3;
constexpr USHORT kScrollBarId = 0x7FF0;
// Item indexes travel in messages as SHORT, so 32767 items keep the highest index and the count
// itself within a positive SHORT.
constexpr int kMaxItems = 32767;
// While a drag is held above or below the box, the selection moves a row at
// this rate.
constexpr USHORT kDragTimer = 1;
// In milliseconds: a held drag moves about ten rows a second.
constexpr USHORT kDragRateMs = 100;

// One row. The handle is a value the owner attaches through LM_SETITEMHANDLE; the list stores it
// and hands it back without using it, and it stays 0 until set.
struct Item {
    std::string text;
    ULONG handle = 0;
};

// The state of one list box, allocated in LbOnCreate, kept in the window's QWL_USER pointer and
// freed in LbOnDestroy. The fields selected and clicked hold an item index or LIT_NONE, so
// whatever adds or removes items has to adjust them, while top has to stay between 0 and MaxTop.
struct ListState {
    std::vector<Item> items;
    int selected = LIT_NONE;
    // Index of the item drawn in the first row.
    int top = 0;
    HWND hwndScroll = NULLHANDLE;
    // Mirrors whether the bar is visible. Painting and hit testing take the bar's width off the
    // item area by this flag, so it must change together with WinShowWindow.
    bool scrollShown = false;
    bool focused = false;
    bool tracking = false;  // the mouse is down in the box
    int dragDirection = 0;  // -1 above the box, 1 below it, while tracking
    int clicked = LIT_NONE; // the item the last button press chose
};

// Null until LbOnCreate has stored the state and again after LbOnDestroy; the window procedure
// tests for that before it calls a handler.
ListState* LbState(HWND hwnd) { return static_cast<ListState*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// A signed count, so it compares directly with indexes that may be LIT_NONE or lie below zero
// before they are clamped.
int Count(const ListState* st) { return (int)st->items.size(); }

// A pixel above and below the text keeps the focus mark clear of it.
LONG ItemHeight() { return look::SystemCharHeight() + 2; }

RECTL LbInner(HWND hwnd) {
    // Window coordinates have their origin at the bottom left, so the border is added at the left
    // and bottom and taken off at the right and top.
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    return RECTL{rcl.xLeft + kBorder, rcl.yBottom + kBorder, rcl.xRight - kBorder, rcl.yTop - kBorder};
}

LONG ScrollBarWidth() {
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    // Falls back to 16 pixels when the system value is missing, so the bar keeps a usable width.
    return cx > 0 ? cx : 16;
}

// The area the items are drawn in: the inside less the scroll bar.
RECTL LbItemArea(HWND hwnd, const ListState* st) {
    RECTL r = LbInner(hwnd);
    if (st->scrollShown) r.xRight -= ScrollBarWidth();
    return r;
}

// Whole rows that fit; at least one, so paging always moves.
int RowsVisible(HWND hwnd) {
    // Uses the full inside rather than the area without the scroll bar. The vertical bar takes
    // width and no height, so showing it cannot change the row count that decided whether it was
    // needed.
    const RECTL r = LbInner(hwnd);
    return std::max<int>(1, (int)((r.yTop - r.yBottom) / ItemHeight()));
}

// The highest top that still fills the box. With 20 items and 8 rows it is 12, which shows items
// 12 to 19; it is 0 when everything fits.
int MaxTop(HWND hwnd, const ListState* st) { return std::max(0, Count(st) - RowsVisible(hwnd)); }

// The row is counted from the top of the box and is not an item index; callers add st->top
// themselves. As y grows upwards, later rows lie lower: with the area's top at 98 and rows 18
// high, row 2 spans 44 to 62. The last row may reach below the area, so the caller has to clip it.
RECTL RowRect(HWND hwnd, const ListState* st, int row) {
    const RECTL area = LbItemArea(hwnd, st);
    const LONG yTop = area.yTop - row * ItemHeight();
    return RECTL{area.xLeft, yTop - ItemHeight(), area.xRight, yTop};
}

// The item under a point in window coordinates, or LIT_NONE.
int ItemAt(HWND hwnd, const ListState* st, LONG y) {
    // The top edge of a rectangle is exclusive, hence the extra 1 below. With the top at 98 and
    // rows 18 high, y from 80 to 97 gives row 0 and y = 79 gives row 1. A part row at the bottom
    // counts as a hit, and the empty space below the last item gives LIT_NONE.
    const RECTL area = LbItemArea(hwnd, st);
    if (y >= area.yTop || y < area.yBottom) return LIT_NONE;
    const int index = st->top + (int)((area.yTop - 1 - y) / ItemHeight());
    return index < Count(st) ? index : LIT_NONE;
}

// ============================================================================
// 2. Scrolling and selection
// ============================================================================

void LbUpdateScrollBar(HWND hwnd, ListState* st) {
    if (!st->hwndScroll) return;
    const bool overflow = Count(st) > RowsVisible(hwnd);
    // The flag and the window change together, and just when the need for a bar flips. The item
    // area gets narrower or wider then, so every row has to be drawn again.
    if (overflow != st->scrollShown) {
        st->scrollShown = overflow;
        WinShowWindow(st->hwndScroll, overflow);
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
    // The bar's range is 0 to MaxTop, so a slider position is directly a top index. The top must
    // already be clamped when this runs, as LbItemsChanged does.
    if (overflow)
        WinSendMsg(st->hwndScroll, SBM_SETSCROLLBAR, MPFROMSHORT(st->top), MPFROM2SHORT(0, MaxTop(hwnd, st)));
}

// Keeps the bar at the right inside the border. It is moved even while hidden, so it is in place
// when a later insert makes the items overflow.
void LbPlaceScrollBar(HWND hwnd, ListState* st) {
    if (!st->hwndScroll) return;
    const RECTL inner = LbInner(hwnd);
    const LONG cx = ScrollBarWidth();
    WinSetWindowPos(st->hwndScroll, NULLHANDLE, (SHORT)(inner.xRight - cx), (SHORT)inner.yBottom, (SHORT)cx,
                    (SHORT)std::max<LONG>(0, inner.yTop - inner.yBottom), SWP_MOVE | SWP_SIZE);
}

// The way to scroll: callers may pass any value, such as top - 1 at the start of the list, and it
// is clamped here. An unchanged top returns early, which spares a repaint when scrolling against
// either end.
void LbSetTop(HWND hwnd, ListState* st, int top) {
    top = std::clamp(top, 0, MaxTop(hwnd, st));
    if (top == st->top) return;
    st->top = top;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    // The bar is told its new position because the wheel, the keys and LM_SETTOPINDEX scroll
    // without going through it.
    if (st->hwndScroll && st->scrollShown) WinSendMsg(st->hwndScroll, SBM_SETPOS, MPFROMSHORT(top), 0);
}

// Scrolls by the least amount that brings the item into a whole row. With top 0 and 8 rows, item
// 10 gives top 3 and becomes the last row; an item above the top becomes the first. LIT_NONE is
// negative and scrolls nothing.
void LbShowItem(HWND hwnd, ListState* st, int index) {
    if (index < 0) return;
    const int rows = RowsVisible(hwnd);
    if (index < st->top) LbSetTop(hwnd, st, index);
    else if (index >= st->top + rows) LbSetTop(hwnd, st, index - rows + 1);
}

// Items, scroll limits and the scroll bar after the items changed.
void LbItemsChanged(HWND hwnd, ListState* st) {
    st->clicked = LIT_NONE;  // a double click must not reach another item
    // Fewer items or a taller box lower the limit: with 8 rows and top 12, going from 20 items to
    // 15 moves the top to 7. This comes before the bar is updated, since the bar is sent this
    // value.
    st->top = std::clamp(st->top, 0, MaxTop(hwnd, st));
    LbUpdateScrollBar(hwnd, st);
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Selects an item (LIT_NONE: none) and reports it. A click reports even the
// item that was already selected, so the owner can act on it again.
void LbSelect(HWND hwnd, ListState* st, int index, bool notifySame) {
    if (index != LIT_NONE) index = std::clamp(index, 0, Count(st) - 1);
    if (Count(st) == 0) index = LIT_NONE;
    // The stored selection, the repaint request and the scrolling come before the notice, so an
    // owner that answers LN_SELECT with LM_QUERYSELECTION gets the new item.
    const bool change = index != st->selected;
    if (change) {
        st->selected = index;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
    // Done even when the selection is unchanged, so choosing an item that was scrolled out of
    // sight brings it back.
    LbShowItem(hwnd, st, index);
    if (change || (notifySame && index != LIT_NONE)) ctl::NotifyOwner(hwnd, LN_SELECT);
}

// ============================================================================
// 3. Painting
// ============================================================================

void LbOnPaint(HWND hwnd, const ListState* st) {
    RECTL rclUpdate;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rclUpdate);
    if (!hps) return;
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    const RECTL area = LbItemArea(hwnd, st);
    // Fills the item area alone and leaves the scroll bar's strip to its own window.
    WinFillRect(hps, &area, SYSCLR_WINDOW);

    FONTMETRICS fm{};
    gpi::QueryMetrics(gpi::SystemFont(), &fm);
    const bool enabled = WinIsWindowEnabled(hwnd);
    // With an area 100 pixels high and rows of 18, five rows fit whole and a sixth shows its upper
    // 10 pixels. The loop below also stops when the items run out or a row lies wholly under the
    // area.
    const int rows = RowsVisible(hwnd) + 1;  // and the part row at the bottom
    // Without a selection the focus mark goes on the first visible item, which is also where the
    // arrow and page keys start.
    const int cursor = st->selected != LIT_NONE ? st->selected : st->top;
    for (int row = 0; row < rows && st->top + row < Count(st); ++row) {
        const int index = st->top + row;
        RECTL r = RowRect(hwnd, st, row);
        if (r.yTop <= area.yBottom) break;
        // The highlight is clipped to the area so that a selected part row does not spill over the
        // bottom border.
        const RECTL rClip = gpi::RectIntersect(r, area);
        const bool selected = index == st->selected;
        if (selected) WinFillRect(hps, &rClip, SYSCLR_HILITEBACKGROUND);
        GpiSetColor(hps, selected ? SYSCLR_HILITEFOREGROUND : enabled ? SYSCLR_WINDOWTEXT : SYSCLR_DISABLEDTEXT);
        const std::string& text = st->items[(size_t)index].text;
        if (!text.empty() && r.yBottom >= area.yBottom) {
            // Places the baseline: the descender's depth above the row's bottom, plus the one
            // pixel kept free for the focus mark.
            POINTL ptl{r.xLeft + kTextIndent, r.yBottom + 1 + fm.lMaxDescender};
            GpiCharStringAt(hps, &ptl, (LONG)text.size(), text.data());
        } else if (!text.empty()) {
            // The part row: draw through WinDrawText so it is cut at the border.
            RECTL rText{r.xLeft + kTextIndent, r.yBottom, r.xRight, r.yTop - 1};
            rText = gpi::RectIntersect(rText, area);
            WinDrawText(hps, (SHORT)text.size(), text.data(), &rText,
                        selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT, SYSCLR_WINDOW, DT_LEFT | DT_TOP);
        }
        // A part row gets no focus mark, since its lower edge would fall outside the area.
        if (st->focused && index == cursor && r.yBottom >= area.yBottom)
            look::DrawFocusMark(hps, r, selected ? CLR_WHITE : CLR_BLACK);
    }
    // An empty list still shows that it has the focus, with the mark where the first item would
    // be.
    if (st->focused && Count(st) == 0) {
        RECTL r = RowRect(hwnd, st, 0);
        if (r.yBottom >= area.yBottom) look::DrawFocusMark(hps, r);
    }
    // Text can run past the right edge; the border covers it.
    look::DrawSunkenBorder(hps, rcl);
    WinEndPaint(hps);
}

// ============================================================================
// 4. Items (LM_*)
// ============================================================================

MRESULT LbInsertItem(HWND hwnd, ListState* st, SHORT where, PCSZ text) {
    // The limit is checked before anything changes, so a refused insert leaves the list as it was.
    if (Count(st) >= kMaxItems) return MRFROMLONG(LIT_ERROR);
    Item item{text ? text : "", 0};
    int index;
    // Both sorted cases find the place by binary search, which needs a list already in that same
    // order. Mixing them with inserts at a fixed position, or changing a text afterwards, breaks
    // that precondition.
    if (where == LIT_SORTASCENDING) {
        // Byte order (std::string compares bytes unsigned); equal texts keep
        // the order they came in.
        auto it = std::upper_bound(st->items.begin(), st->items.end(), item,
                                   [](const Item& a, const Item& b) { return a.text < b.text; });
        index = (int)(it - st->items.begin());
    } else if (where == LIT_SORTDESCENDING) {
        // The same search with the comparison turned round; a text equal to existing ones again
        // goes after them.
        auto it = std::upper_bound(st->items.begin(), st->items.end(), item,
                                   [](const Item& a, const Item& b) { return a.text > b.text; });
        index = (int)(it - st->items.begin());
    } else if (where < 0 || where > Count(st)) {
        // Other negative positions, and positions past the end, append the item.
        index = Count(st);
    } else {
        index = where;
    }
    st->items.insert(st->items.begin() + index, std::move(item));
    // Keeps the same item selected as it shifts down. With item 3 selected, an insert at 1 or at 3
    // makes it 4, while an insert at 4 leaves it alone.
    if (st->selected != LIT_NONE && st->selected >= index) ++st->selected;
    LbItemsChanged(hwnd, st);
    return MRFROMLONG(index);
}

// Returns the number of items left; for a bad index that is simply the unchanged count.
MRESULT LbDeleteItem(HWND hwnd, ListState* st, SHORT index) {
    if (index < 0 || index >= Count(st)) return MRFROMLONG(Count(st));
    st->items.erase(st->items.begin() + index);
    // Deleting the selected item leaves nothing selected. When an earlier item goes, the selection
    // moves up one to stay on the same text. LIT_NONE is below any valid index, so it passes
    // through both tests unchanged.
    if (st->selected == index) st->selected = LIT_NONE;
    else if (st->selected > index) --st->selected;
    LbItemsChanged(hwnd, st);
    return MRFROMLONG(Count(st));
}

MRESULT LbDeleteAll(HWND hwnd, ListState* st) {
    st->items.clear();
    st->selected = LIT_NONE;
    st->top = 0;
    LbItemsChanged(hwnd, st);
    return TRUE;
}

// The first argument packs the index and the buffer size, and the size includes the terminating
// zero. A 5-byte buffer receives "Fold" from "Folder" and the result is 4, the bytes copied
// without the terminator.
MRESULT LbQueryItemText(const ListState* st, MPARAM mp1, MPARAM mp2) {
    const SHORT index = (SHORT)SHORT1FROMMP(mp1);
    const SHORT cchMax = (SHORT)SHORT2FROMMP(mp1);
    char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    if (!buffer || cchMax <= 0) return 0;
    // Emptied before the index is checked, so a bad index still leaves the caller a valid empty
    // string.
    buffer[0] = '\0';
    if (index < 0 || index >= Count(st)) return 0;
    const std::string& text = st->items[(size_t)index].text;
    const size_t n = std::min(text.size(), (size_t)(cchMax - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return MRFROMLONG(n);
}

MRESULT LbQueryItemTextLength(const ListState* st, SHORT index) {
    // A bad index gives LIT_ERROR here rather than 0, as 0 is the length of an item with an empty
    // text.
    if (index < 0 || index >= Count(st)) return MRFROMLONG(LIT_ERROR);
    return MRFROMLONG(st->items[(size_t)index].text.size());
}

// The item keeps its place, its handle and its selection, even in a list that was filled in sorted
// order. A null text is stored as an empty one.
MRESULT LbSetItemText(HWND hwnd, ListState* st, SHORT index, PCSZ text) {
    if (index < 0 || index >= Count(st)) return FALSE;
    st->items[(size_t)index].text = text ? text : "";
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// LIT_NONE clears the selection whatever the flag says. Deselecting an item clears it just when
// that item is the selected one; otherwise nothing changes, yet the result is still TRUE.
// Selecting needs a valid index.
MRESULT LbSelectItem(HWND hwnd, ListState* st, SHORT index, bool fSelect) {
    if (index == LIT_NONE || !fSelect) {
        if (index == LIT_NONE || index == st->selected) LbSelect(hwnd, st, LIT_NONE, false);
        return TRUE;
    }
    if (index < 0 || index >= Count(st)) return FALSE;
    LbSelect(hwnd, st, index, false);
    return TRUE;
}

MRESULT LbQuerySelection(const ListState* st, SHORT after) {
    // One selection at most: LIT_FIRST asks for it, anything later finds none.
    if (after != LIT_FIRST) return MRFROMLONG(LIT_NONE);
    return MRFROMLONG(st->selected);
}

// ============================================================================
// 5. Input
// ============================================================================

MRESULT LbOnChar(HWND hwnd, ListState* st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    // Keys act on the press. Releases are reported as not handled.
    if (fs & KC_KEYUP) return FALSE;
    const int rows = RowsVisible(hwnd);
    const int current = st->selected;
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_ALT)) {
        int to = -2;
        switch (vk) {
        case VK_UP:       to = current == LIT_NONE ? st->top : current - 1; break;
        case VK_DOWN:     to = current == LIT_NONE ? st->top : current + 1; break;
        case VK_PAGEUP:   to = current == LIT_NONE ? st->top : current - (rows - 1); break;
        // A page is one row less than the box holds, so the item left behind stays in sight. With
        // 8 rows, top 0 and item 3 selected, Page Down selects item 10, and LbShowItem sets the
        // top to 3.
        case VK_PAGEDOWN: to = current == LIT_NONE ? st->top : current + (rows - 1); break;
        case VK_HOME:     to = 0; break;
        case VK_END:      to = Count(st) - 1; break;
        case VK_ENTER:
        case VK_NEWLINE:
            // With nothing selected there is nothing to open, so Enter goes on to the owner.
            if (current == LIT_NONE) return ctl::PassKeyToOwner(hwnd, mp1, mp2);
            ctl::NotifyOwner(hwnd, LN_ENTER);
            return TRUE;
        default:
            break;
        }
        if (to != -2) {
            // Up on the first item gives -1 and is clamped back to 0, so the selection stops at
            // the ends instead of wrapping. On an empty list the key is used up without effect.
            if (Count(st) > 0) LbSelect(hwnd, st, std::clamp(to, 0, Count(st) - 1), false);
            return TRUE;
        }
    }
    // A typed letter selects the next item that starts with it.
    if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && ch > ' ' && ch <= 0xFF && Count(st) > 0) {
        // A one-character string, because WinUpper works on zero-terminated text. The item's first
        // character gets the same treatment, which makes the match ignore case.
        CHAR key[2] = {(CHAR)ch, 0};
        WinUpper(0, 0, 0, key);
        // Starts after the selected item, wraps, and tries the selected item last. With 5 items
        // and item 3 selected the order is 4, 0, 1, 2, 3, so pressing a letter again steps through
        // the items that share it. LIT_NONE is -1, which makes the first candidate item 0.
        for (int step = 1; step <= Count(st); ++step) {
            const int i = (current + step + Count(st)) % Count(st);
            CHAR first[2] = {st->items[(size_t)i].text.empty() ? '\0' : st->items[(size_t)i].text[0], 0};
            WinUpper(0, 0, 0, first);
            if (first[0] && first[0] == key[0]) {
                LbSelect(hwnd, st, i, false);
                return TRUE;
            }
        }
        // A letter that matches nothing is still used up and does not reach the owner.
        return TRUE;
    }
    return ctl::PassKeyToOwner(hwnd, mp1, mp2);
}

// The cast through SHORT keeps the sign: while the mouse is captured, a pointer below the window
// gives a negative y.
LONG MouseY(MPARAM mp1) { return (SHORT)SHORT2FROMMP(mp1); }

MRESULT LbOnButtonDown(HWND hwnd, ListState* st, MPARAM mp1) {
    if (!WinIsWindowEnabled(hwnd)) return TRUE;
    WinSetFocus(HWND_DESKTOP, hwnd);
    const int index = ItemAt(hwnd, st, MouseY(mp1));
    // Remembered before LbSelect, which may scroll the list and put another item under the
    // pointer.
    st->clicked = index;
    st->tracking = true;
    // The capture keeps mouse moves and the release coming here when the pointer leaves the box. A
    // press on empty space starts a drag too; it just selects nothing yet.
    WinSetCapture(HWND_DESKTOP, hwnd);
    if (index != LIT_NONE) LbSelect(hwnd, st, index, true);
    return TRUE;
}

// The end of a drag: the capture and the edge timer go.
void LbEndDrag(HWND hwnd, ListState* st) {
    // Used both for the button's release and for losing the focus in mid-drag. The capture is
    // given up just when this window still holds it, so another window's capture is left alone.
    st->tracking = false;
    if (st->dragDirection) WinStopTimer(NULLHANDLE, hwnd, kDragTimer);
    st->dragDirection = 0;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

MRESULT LbOnMouseMove(HWND hwnd, ListState* st, MPARAM mp1, MPARAM mp2) {
    if (!st->tracking) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    const RECTL area = LbItemArea(hwnd, st);
    const LONG y = MouseY(mp1);
    int index;
    // Dragging past the top or bottom scrolls the list a row at a time, and
    // goes on while the pointer is held there.
    const int direction = y >= area.yTop ? -1 : y < area.yBottom ? 1 : 0;
    // Picks the item one row beyond what is visible, and LbShowItem then scrolls to it. With top 4
    // and 8 rows, a pointer below the box selects item 12 and the top becomes 5.
    if (direction < 0) index = st->top - 1;
    else if (direction > 0) index = st->top + RowsVisible(hwnd);
    else index = ItemAt(hwnd, st, y);
    if (index != LIT_NONE && Count(st) > 0) LbSelect(hwnd, st, std::clamp(index, 0, Count(st) - 1), false);
    // The timer starts when the pointer leaves the box and stops when it returns. Moves that stay
    // outside do not restart it, which would keep putting off the next tick. If the pointer jumps
    // from above to below, the running timer simply follows the new direction.
    if (direction && !st->dragDirection) WinStartTimer(NULLHANDLE, hwnd, kDragTimer, kDragRateMs);
    if (!direction && st->dragDirection) WinStopTimer(NULLHANDLE, hwnd, kDragTimer);
    st->dragDirection = direction;
    return TRUE;
}

void LbOnDragTimer(HWND hwnd, ListState* st) {
    if (!st->tracking || !st->dragDirection || Count(st) == 0) return;
    // Steps from the selection rather than the pointer, which may be resting without sending any
    // moves. At either end the clamp keeps the same item, and no further LN_SELECT is sent.
    const int from = st->selected != LIT_NONE ? st->selected : st->top;
    LbSelect(hwnd, st, std::clamp(from + st->dragDirection, 0, Count(st) - 1), false);
}

MRESULT LbOnButtonUp(HWND hwnd, ListState* st) {
    if (!st->tracking) return FALSE;
    LbEndDrag(hwnd, st);
    return TRUE;
}

MRESULT LbOnDoubleClick(HWND hwnd, ListState* st, MPARAM mp1) {
    // The first click may have scrolled a part row into view, moving another
    // item under the pointer: the double click is about the item it chose.
    int index = ItemAt(hwnd, st, MouseY(mp1));
    // With 5 whole rows and top 0, a click on part row 5 scrolls the top to 1, and item 6 is now
    // under the pointer; the remembered index still gives 5. Without a remembered item, the one
    // under the pointer is used.
    if (st->clicked != LIT_NONE && st->clicked < Count(st)) index = st->clicked;
    st->clicked = LIT_NONE;
    if (index == LIT_NONE) return TRUE;
    LbSelect(hwnd, st, index, false);
    ctl::NotifyOwner(hwnd, LN_ENTER);
    return TRUE;
}

void LbOnVScroll(HWND hwnd, ListState* st, MPARAM mp2) {
    // The second argument carries the slider position in its first half and the scroll command in
    // its second. Scrolling moves the view and leaves the selection where it is.
    const SHORT pos = (SHORT)SHORT1FROMMP(mp2);
    const int rows = RowsVisible(hwnd);
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP:         LbSetTop(hwnd, st, st->top - 1); break;
    case SB_LINEDOWN:       LbSetTop(hwnd, st, st->top + 1); break;
    case SB_PAGEUP:         LbSetTop(hwnd, st, st->top - rows); break;
    case SB_PAGEDOWN:       LbSetTop(hwnd, st, st->top + rows); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: LbSetTop(hwnd, st, pos); break;
    default: break;
    }
}

MRESULT LbOnWheel(HWND hwnd, ListState* st, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp2)) return WinDefWindowProc(hwnd, PMM_MOUSEWHEEL, mp1, mp2);
    const SHORT lines = (SHORT)SHORT1FROMMP(mp1);
    // A positive count moves towards the start of the list: 3 lines at top 5 give top 2.
    LbSetTop(hwnd, st, st->top - lines);
    return TRUE;
}

void LbOnSetFocus(HWND hwnd, ListState* st, bool fReceiving) {
    st->focused = fReceiving;
    // Without the focus the drag ends here, so neither the capture nor the timer outlives it.
    if (!fReceiving && st->tracking) LbEndDrag(hwnd, st);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    ctl::NotifyOwner(hwnd, fReceiving ? LN_SETFOCUS : LN_KILLFOCUS);
}

// ============================================================================
// 6. The window procedure
// ============================================================================

MRESULT LbOnCreate(HWND hwnd, MPARAM mp2) {
    auto* st = new ListState;
    WinSetWindowPtr(hwnd, QWL_USER, st);
    const CREATESTRUCT* pcs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    // Without creation data the sizes count as 0 and the bar's height is held at 0;
    // LbPlaceScrollBar corrects its place on the next WM_SIZE.
    const LONG cx = pcs ? pcs->cx : 0, cy = pcs ? pcs->cy : 0;
    const LONG cxBar = ScrollBarWidth();
    // Hidden until the items overflow.
    st->hwndScroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT, (SHORT)(cx - kBorder - cxBar),
                                     (SHORT)kBorder, (SHORT)cxBar, (SHORT)std::max<LONG>(0, cy - 2 * kBorder),
                                     hwnd, HWND_TOP, kScrollBarId, nullptr, nullptr);
    return 0;
}

void LbOnDestroy(HWND hwnd, ListState* st) {
    // A list destroyed in mid-drag still has its timer running, so it is stopped while the state
    // can still tell.
    if (st->dragDirection) WinStopTimer(NULLHANDLE, hwnd, kDragTimer);
    delete st;
    WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

}  // namespace

MRESULT EXPENTRY ctl::ListBoxWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // Handled before the state is fetched, because this message creates it.
    if (msg == WM_CREATE) return LbOnCreate(hwnd, mp2);
    ListState* st = LbState(hwnd);
    if (!st) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        LbOnDestroy(hwnd, st);
        return 0;
    case WM_PAINT:
        LbOnPaint(hwnd, st);
        return 0;
    case WM_SIZE:
        // The bar is placed first; then the top, the bar's range and its visibility are worked out
        // again, as a new height changes how many rows fit.
        LbPlaceScrollBar(hwnd, st);
        LbItemsChanged(hwnd, st);
        return 0;
    case WM_CHAR:
        return LbOnChar(hwnd, st, mp1, mp2);
    case WM_BUTTON1DOWN:
        return LbOnButtonDown(hwnd, st, mp1);
    case WM_BUTTON1DBLCLK:
        return LbOnDoubleClick(hwnd, st, mp1);
    case WM_MOUSEMOVE:
        return LbOnMouseMove(hwnd, st, mp1, mp2);
    case WM_BUTTON1UP:
        return LbOnButtonUp(hwnd, st);
    case WM_TIMER:
        // Timers with other ids go on to the default procedure.
        if (SHORT1FROMMP(mp1) != kDragTimer) break;
        LbOnDragTimer(hwnd, st);
        return 0;
    case WM_VSCROLL:
        LbOnVScroll(hwnd, st, mp2);
        return 0;
    case PMM_MOUSEWHEEL:
        return LbOnWheel(hwnd, st, mp1, mp2);
    case WM_SETFOCUS:
        LbOnSetFocus(hwnd, st, SHORT1FROMMP(mp2) != 0);
        return 0;
    case WM_ENABLE:
        // The text colour depends on whether the window is enabled.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_QUERYDLGCODE:
        return 0;
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(Count(st));
    case LM_INSERTITEM:
        return LbInsertItem(hwnd, st, (SHORT)SHORT1FROMMP(mp1), static_cast<PCSZ>(PVOIDFROMMP(mp2)));
    case LM_DELETEITEM:
        return LbDeleteItem(hwnd, st, (SHORT)SHORT1FROMMP(mp1));
    case LM_DELETEALL:
        return LbDeleteAll(hwnd, st);
    case LM_SETTOPINDEX:
        LbSetTop(hwnd, st, (SHORT)SHORT1FROMMP(mp1));
        return TRUE;
    case LM_QUERYTOPINDEX:
        // An empty list has no top item, so it answers LIT_NONE instead of 0.
        return Count(st) ? MRFROMLONG(st->top) : MRFROMLONG(LIT_NONE);
    case LM_SELECTITEM:
        return LbSelectItem(hwnd, st, (SHORT)SHORT1FROMMP(mp1), SHORT1FROMMP(mp2) != 0);
    case LM_QUERYSELECTION:
        return LbQuerySelection(st, (SHORT)SHORT1FROMMP(mp1));
    case LM_QUERYITEMTEXT:
        return LbQueryItemText(st, mp1, mp2);
    case LM_QUERYITEMTEXTLENGTH:
        return LbQueryItemTextLength(st, (SHORT)SHORT1FROMMP(mp1));
    case LM_SETITEMTEXT:
        return LbSetItemText(hwnd, st, (SHORT)SHORT1FROMMP(mp1), static_cast<PCSZ>(PVOIDFROMMP(mp2)));
    case LM_SETITEMHANDLE: {
        const SHORT index = (SHORT)SHORT1FROMMP(mp1);
        if (index < 0 || index >= Count(st)) return FALSE;
        st->items[(size_t)index].handle = LONGFROMMP(mp2);
        return TRUE;
    }
    case LM_QUERYITEMHANDLE: {
        const SHORT index = (SHORT)SHORT1FROMMP(mp1);
        if (index < 0 || index >= Count(st)) return 0;
        return st->items[(size_t)index].handle;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
