// Scrolling by the scroll bars and on behalf of the keys. The cursor moves
// with the view (core/view.cpp has the limits), so it keeps its cell in the
// window; at the limits of the document the view, and so the cursor, stay.
#include <algorithm>
#include <cstdlib>

#include "core/editor.h"
#include "core/view.h"
#include "store/store.h"
#include "window/handlers.h"

// How far TextRight looks either side of the view, in lines: the farthest
// move of the view it holds for.
static LONG TextReach() { return VisibleLines() + 1; }

// The window's columns, from the left, that hold any text of the lines a
// window's height either side of the view: right of them the rows are
// paper before and after a move of the view by up to a window, so the move
// need neither take them along nor paint them. Rounded up to whole groups
// of columns, so that the lines of one wheel notch move the same part (one
// copy).
static LONG TextRight() {
    constexpr LONG kGroup = 8;
    const LONG rows = TextReach();
    SHORT widest = 0;
    for (LONG line = std::max<LONG>(topLine - rows, 0); line <= std::min<LONG>(topLine + 2 * rows, lastLine); ++line)
        widest = std::max(widest, LineLength(SHORT(line)));
    const LONG columns = (widest + kGroup - 1) / kGroup * kGroup - leftCol;
    return std::clamp<LONG>(columns * cxChar, 0, cxClient);
}

// Moves the window's pixels by the given number of cells and repaints the
// strip that was uncovered. A move of a whole window or more repaints it all,
// which also keeps the pixel distance within 16 bits. Up and down by up to
// a window, only the columns with text move or are painted.
static void ScrollCells(HWND hwnd, LONG dx, LONG dy, LONG cells, SHORT visible) {
    WinShowCursor(hwnd, FALSE);
    const LONG moved = std::abs(cells);
    if (dx == 0 && moved <= TextReach()) {
        // With no text either side, the paper stays as it is.
        RECTL text = {0, 0, TextRight(), cyClient};
        if (text.xRight > 0 && moved >= visible)
            WinInvalidateRect(hwnd, &text, FALSE);
        else if (text.xRight > 0)
            WinScrollWindow(hwnd, 0, SHORT(dy), &text, &text, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    } else if (moved >= visible) {
        WinInvalidateRect(hwnd, nullptr, FALSE);
    } else {
        WinScrollWindow(hwnd, SHORT(dx), SHORT(dy), nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    }
    WinUpdateWindow(hwnd);
}

// Moves view and cursor by a limited change of lines or of columns, then the
// pixels, the slider and the caret.
static void ScrollView(HWND hwnd, LONG lines, LONG columns) {
    MoveViewAndCursor(lines, columns);
    if (lines != 0) {
        ScrollCells(hwnd, 0, lines * cyChar, lines, VisibleLines());
        WinSendMsg(hwndVScroll, SBM_SETPOS, MPFROMSHORT(topLine), MPVOID);
    } else {
        ScrollCells(hwnd, -columns * cxChar, 0, columns, VisibleColumns());
        WinSendMsg(hwndHScroll, SBM_SETPOS, MPFROMSHORT(leftCol), MPVOID);
    }
    PlaceCaret();
    WinShowCursor(hwnd, TRUE);
}

MRESULT OnVScroll(HWND hwnd, MPARAM mp2) {
    LONG change;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP:         change = -1; break;
    case SB_LINEDOWN:       change = 1; break;
    case SB_PAGEUP:         change = -VisibleLines(); break;
    case SB_PAGEDOWN:       change = VisibleLines(); break;
    case SB_SLIDERPOSITION: change = SHORT(SHORT1FROMMP(mp2)) - topLine; break;
    default:                change = 0; break;
    }
    change = LimitChange(change, topLine, maxTopLine);
    if (change == 0) return 0;

    ScrollView(hwnd, change, 0);
    return 0;
}

MRESULT OnHScroll(HWND hwnd, MPARAM mp2) {
    // A page to the side is always 6 columns.
    LONG change;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINELEFT:       change = -1; break;
    case SB_LINERIGHT:      change = 1; break;
    case SB_PAGELEFT:       change = -6; break;
    case SB_PAGERIGHT:      change = 6; break;
    case SB_SLIDERPOSITION: change = SHORT(SHORT1FROMMP(mp2)) - leftCol; break;
    default:                change = 0; break;
    }
    change = LimitChange(change, leftCol, maxLeftCol);
    if (change == 0) return 0;

    ScrollView(hwnd, 0, change);
    return 0;
}

void RefreshView() {
    WinInvalidateRect(hwndClient, nullptr, FALSE);
    WinUpdateWindow(hwndClient);
    WinSendMsg(hwndHScroll, SBM_SETPOS, MPFROMSHORT(leftCol), MPVOID);
    WinSendMsg(hwndVScroll, SBM_SETPOS, MPFROMSHORT(topLine), MPVOID);
}
