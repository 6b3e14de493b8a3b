// Scrolling. The cursor moves with the view, so it keeps its cell in the
// window; at the limits of the document the view, and so the cursor, stay.
#include <algorithm>
#include <cstdlib>

#include "window/editor.h"

// Moves the window's pixels by the given number of cells and repaints the
// strip that was uncovered. A move of a whole window or more repaints it all,
// which also keeps the pixel distance within 16 bits.
static void ScrollCells(HWND hwnd, LONG dx, LONG dy, LONG cells, SHORT visible) {
    WinShowCursor(hwnd, FALSE);
    if (std::labs(cells) >= visible)
        WinInvalidateRect(hwnd, nullptr, FALSE);
    else
        WinScrollWindow(hwnd, SHORT(dx), SHORT(dy), nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    WinUpdateWindow(hwnd);
}

static LONG LimitChange(LONG change, SHORT pos, SHORT maxPos) {
    return std::max<LONG>(std::min<LONG>(change, maxPos - pos), -pos);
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

    topLine = SHORT(topLine + change);
    curLine = SHORT(curLine + change);
    ScrollCells(hwnd, 0, change * cyChar, change, VisibleLines());
    WinSendMsg(hwndVScroll, SBM_SETPOS, MPFROMSHORT(topLine), MPVOID);
    PlaceCaret();
    WinShowCursor(hwnd, TRUE);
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

    leftCol = SHORT(leftCol + change);
    curCol = SHORT(curCol + change);
    ScrollCells(hwnd, -change * cxChar, 0, change, VisibleColumns());
    WinSendMsg(hwndHScroll, SBM_SETPOS, MPFROMSHORT(leftCol), MPVOID);
    PlaceCaret();
    WinShowCursor(hwnd, TRUE);
    return 0;
}

BOOL ScrollToCursor() {
    BOOL fMoved = FALSE;
    SHORT v = VisibleLines(), w = VisibleColumns();
    if (curLine < topLine || curLine >= topLine + v) {
        topLine = SHORT(std::min<LONG>(std::max(curLine - v / 2, 0), maxTopLine));
        fMoved = TRUE;
    }
    if (curCol < leftCol || curCol >= leftCol + w) {
        leftCol = SHORT(std::min<LONG>(std::max(curCol - w / 2, 0), maxLeftCol));
        fMoved = TRUE;
    }
    return fMoved;
}

void RefreshView() {
    WinInvalidateRect(hwndClient, nullptr, FALSE);
    WinUpdateWindow(hwndClient);
    WinSendMsg(hwndHScroll, SBM_SETPOS, MPFROMSHORT(leftCol), MPVOID);
    WinSendMsg(hwndVScroll, SBM_SETPOS, MPFROMSHORT(topLine), MPVOID);
}
