// The view geometry, the caret, and the rules that move the cursor and the
// view. The view is a grid of cxChar by cyChar cells; row 0 is at the top
// of the window.
#include <algorithm>

#include "core/editor.h"
#include "core/view.h"
#include "store/store.h"

SHORT topLine, curLine, curCol, leftCol, maxTopLine, maxLeftCol;
SHORT cxClient, cyClient, cxChar, cyChar, cyDesc;

// A 16-bit size divided by a cell of at least one pixel fits 16 bits.
SHORT VisibleLines() { return cyChar > 0 ? SHORT(cyClient / cyChar) : SHORT(0); }
SHORT VisibleColumns() { return cxChar > 0 ? SHORT(cxClient / cxChar) : SHORT(0); }

static SHORT CaretX() { return SHORT((curCol - leftCol) * cxChar); }
static SHORT CaretY() { return SHORT(cyClient - (curLine - topLine + 1) * cyChar); }

// A window without a whole cell counts as one cell here too: scrolling it
// must not take the view, and the cursor with it, past the last line or
// the last column.
static SHORT ComputeMaxTopLine() { return SHORT(std::max(0, lastLine - std::max<SHORT>(VisibleLines(), 1) + 1)); }
static SHORT ComputeMaxLeftCol() { return SHORT(std::max(0, LASTCOLUMN + 1 - std::max<SHORT>(VisibleColumns(), 1))); }

static void SetScrollBar(HWND hwndBar, SHORT pos, SHORT last) {
    WinSendMsg(hwndBar, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(0, last));
}

static BOOL HasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd; }

static void CreateCaret(HWND hwnd) {
    WinCreateCursor(hwnd, CaretX(), CaretY(), 0, cyChar, CURSOR_FLASH, nullptr);
    WinShowCursor(hwnd, TRUE);
}

MRESULT OnSize(HWND hwnd, MPARAM mp2) {
    SHORT topOld = topLine, leftOld = leftCol;
    cxClient = SHORT(SHORT1FROMMP(mp2));
    cyClient = SHORT(SHORT2FROMMP(mp2));

    // Keep the cursor cell on screen: it becomes the bottom row or the
    // rightmost column. A window too small for a whole cell counts as one
    // cell, so the cursor's line and column stay the first ones shown and
    // come back into view when the window grows again.
    SHORT v = std::max<SHORT>(VisibleLines(), 1), w = std::max<SHORT>(VisibleColumns(), 1);
    // A window without a whole cell lets the view pass the cursor (End
    // there scrolls the line's end out of view); the cursor comes back as
    // the first line or column shown.
    if (topLine + v <= curLine) topLine = SHORT(curLine - v + 1);
    if (curLine < topLine) topLine = curLine;
    if (leftCol + w <= curCol) leftCol = SHORT(curCol - w + 1);
    if (curCol < leftCol) leftCol = curCol;

    maxTopLine = ComputeMaxTopLine();
    topLine = std::min(topLine, maxTopLine);
    SetScrollBar(hwndVScroll, topLine, maxTopLine);
    WinEnableWindow(hwndVScroll, maxTopLine != 0);

    maxLeftCol = ComputeMaxLeftCol();
    leftCol = std::min(leftCol, maxLeftCol);
    SetScrollBar(hwndHScroll, leftCol, maxLeftCol);

    // Rows are counted from the top edge, where the pixels stay when the
    // host window changes size (any other new size repaints the window
    // whole); a change of the view moves them all.
    if (topLine != topOld || leftCol != leftOld)
        WinInvalidateRect(hwnd, nullptr, FALSE);

    if (HasFocus(hwnd)) {
        WinDestroyCursor(hwnd);
        CreateCaret(hwnd);
    }
    return 0;
}

MRESULT OnSetFocus(HWND hwnd, MPARAM mp2) {
    if (LONGFROMMP(mp2))
        CreateCaret(hwnd);
    else
        WinDestroyCursor(hwnd);
    return 0;
}

void PlaceCaret() {
    WinCreateCursor(hwndClient, CaretX(), CaretY(), 0, 0, CURSOR_SETPOS, nullptr);
}

void UpdateVScrollRange() {
    maxTopLine = ComputeMaxTopLine();
    SetScrollBar(hwndVScroll, topLine, maxTopLine);
    WinEnableWindow(hwndVScroll, maxTopLine != 0);
}

void ResetView() {
    curLine = curCol = leftCol = topLine = 0;
    maxTopLine = ComputeMaxTopLine();
    maxLeftCol = ComputeMaxLeftCol();
    SetScrollBar(hwndVScroll, 0, maxTopLine);
    WinEnableWindow(hwndVScroll, maxTopLine != 0);
    SetScrollBar(hwndHScroll, 0, maxLeftCol);
    if (HasFocus(hwndClient)) PlaceCaret();
    WinInvalidateRect(hwndClient, nullptr, FALSE);
}

// ---- Moving the cursor and the view ----------------------------------------

LONG LimitChange(LONG change, SHORT pos, SHORT maxPos) {
    // Lines deleted near the end may leave pos beyond maxPos; going further
    // then stops where it is instead of going back.
    if (change > 0) return std::min<LONG>(change, std::max(maxPos - pos, 0));
    return std::max<LONG>(change, -pos);
}

void MoveViewAndCursor(LONG lines, LONG columns) {
    topLine = SHORT(topLine + lines);
    curLine = SHORT(curLine + lines);
    leftCol = SHORT(leftCol + columns);
    curCol = SHORT(curCol + columns);
}

void MoveCursor(SHORT line, SHORT col) {
    curLine = line;
    curCol = col;
    PlaceCaret();
}

// The first line or column that puts `at` in the middle of `visible` ones,
// within the scroll limits.
static SHORT CentredStart(SHORT at, SHORT visible, SHORT maxStart) {
    return SHORT(std::min<LONG>(std::max(at - visible / 2, 0), maxStart));
}

BOOL ScrollToCursor() {
    BOOL fMoved = FALSE;
    SHORT v = VisibleLines(), w = VisibleColumns();
    if (curLine < topLine || curLine >= topLine + v) {
        topLine = CentredStart(curLine, v, maxTopLine);
        fMoved = TRUE;
    }
    if (curCol < leftCol || curCol >= leftCol + w) {
        leftCol = CentredStart(curCol, w, maxLeftCol);
        fMoved = TRUE;
    }
    return fMoved;
}

BOOL ShowCursorAt(SHORT line, SHORT col) {
    curLine = line;
    curCol = col;
    return ScrollToCursor();
}

void CentreLine(SHORT line) {
    curLine = std::min(line, lastLine);
    curCol = 0;
    leftCol = 0;
    topLine = CentredStart(curLine, VisibleLines(), maxTopLine);
}
